% Evaluates a FIS file on the (speed, distance) points of fuzzybrake's grid
% with 11 output samples (brake 0 to 10), and writes one line per point:
% speed, distance, the crisp output (NaN where no rule fires) and the 11
% aggregated output grades.
%   octave --no-gui --quiet evaluate_fis.m FIS_FILE OUTPUT_FILE
pkg load fuzzy-logic-toolkit
arguments = argv();
fis = readfis(arguments{1});
out = fopen(arguments{2}, 'w');
for speed = 0:4:40
  for distance = 0:20:1000
    [crisp, rule_input, rule_output, aggregated] = evalfis([speed distance], fis, 11);
    fprintf(out, '%d %d %.17g', speed, distance, crisp);
    fprintf(out, ' %.17g', aggregated);
    fprintf(out, '\n');
  end
end
fclose(out);
