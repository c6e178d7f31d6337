% The centroid as fuzzybrake takes it: over the output samples alone, each
% weighted by its grade, the end samples as much as the others (Octave's own
% 'centroid' halves them, by the trapezoid rule). A FIS file names it as its
% DefuzzMethod for evalfis, with this folder on Octave's path.
function crisp = sample_centroid (x, y)
  crisp = sum (x .* y) / sum (y);
endfunction
