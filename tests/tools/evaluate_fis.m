% Evaluates a FIS file on the (speed, distance) points of fuzzybrake's grid
% with 11 output samples (brake 0 to 10), and writes one line per point:
% speed, distance, the crisp output (NaN where no rule fires) and the 11
% aggregated output grades, each number with DIGITS significant digits (17,
% enough to read back the same double, unless given: 6 writes them as the
% program does).
%   octave --no-gui --quiet evaluate_fis.m FIS_FILE OUTPUT_FILE [DIGITS]
pkg load fuzzy-logic-toolkit
arguments = argv();
digits = 17;
if numel(arguments) >= 3
  digits = str2double(arguments{3});
end
number = sprintf(' %%.%dg', digits);
fis = readfis(arguments{1});
out = fopen(arguments{2}, 'w');
for speed = 0:4:40
  for distance = 0:20:1000
    [crisp, rule_input, rule_output, aggregated] = evalfis([speed distance], fis, 11);
    fprintf(out, '%d %d', speed, distance);
    fprintf(out, number, crisp);
    fprintf(out, number, aggregated);
    fprintf(out, '\n');
  end
end
fclose(out);
