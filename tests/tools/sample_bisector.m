% The bisector as fuzzybrake takes it: the first output sample at which the
% grades summed so far reach half their total (Octave's own 'bisector' gives
% a sample's index, not its position), a sum that falls short of half the
% total by no more than the rounding of its additions reaching it (ten
% additions of 0.225 are not twice five of them). A FIS file names it as its
% DefuzzMethod for evalfis, with this folder on Octave's path.
function crisp = sample_bisector (x, y)
  total = sum (y);
  crisp = x(find (2 * cumsum (y) >= total - total * numel (y) * eps, 1));
endfunction
