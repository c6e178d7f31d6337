% The bisector as fuzzybrake takes it: the first output sample at which the
% grades summed so far reach half their total (Octave's own 'bisector' gives
% a sample's index, not its position). A FIS file names it as its
% DefuzzMethod for evalfis, with this folder on Octave's path.
function crisp = sample_bisector (x, y)
  crisp = x(find (2 * cumsum (y) >= sum (y), 1));
endfunction
