% Makes a Mamdani FIS with Octave's fuzzy-logic toolkit itself (3 x 3 rules
% sharing sets, weights, AND and OR, sum aggregation, mean of maximum) and
% writes it with writefis. Its ranges are fuzzybrake's, so that
% evaluate_fis.m evaluates it on the grid. Five more arguments choose other
% methods (AND, OR, implication, aggregation, defuzzification) by the
% toolkit's own names: 'algebraic_product', 'algebraic_sum'.
% Each set's edges are a power of two wide, so that every grade on the grid is
% exact both in the program's formula and in Octave's trimf: the mean of
% maximum, which a tie decides, then compares exactly.
%   octave-cli --no-gui --quiet --norc octave_fan_fis.m FIS_FILE [AND OR IMP AGG DEFUZZ]
pkg load fuzzy-logic-toolkit
arguments = argv();
methods = {'min', 'max', 'min', 'sum', 'mom'};
if numel(arguments) == 6
  methods = arguments(2:6);
end
fis = newfis('fan', 'mamdani', methods{:});
fis = addvar(fis, 'input', 'temperature', [0 40]);
fis = addmf(fis, 'input', 1, 'cold', 'trimf', [-16 0 16]);
fis = addmf(fis, 'input', 1, 'mild', 'trimf', [4 20 36]);
fis = addmf(fis, 'input', 1, 'hot', 'trimf', [24 40 56]);
fis = addvar(fis, 'input', 'light', [0 1000]);
fis = addmf(fis, 'input', 2, 'dark', 'trimf', [-256 0 256]);
fis = addmf(fis, 'input', 2, 'dim', 'trimf', [244 500 756]);
fis = addmf(fis, 'input', 2, 'bright', 'trimf', [744 1000 1256]);
fis = addvar(fis, 'output', 'fan', [0 10]);
fis = addmf(fis, 'output', 1, 'low', 'trimf', [-4 0 4]);
fis = addmf(fis, 'output', 1, 'medium', 'trimf', [1 5 9]);
fis = addmf(fis, 'output', 1, 'high', 'trimf', [6 10 14]);
rules = [1 1 1 1 1; 1 2 1 1 1; 1 3 2 0.5 1; 2 1 1 1 2; 2 2 2 1 1; 2 3 3 1 1; 3 1 2 1 1; 3 2 3 0.75 1; 3 3 3 1 2];
fis = addrule(fis, rules);
writefis(fis, arguments{1});
