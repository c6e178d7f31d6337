% Evaluates a FIS file on a grid that its caller gives: FIRST_COUNT and
% SECOND_COUNT points evenly over each input's range, and OUTPUT_COUNT output
% samples (the program's sample counts, for its grid). Writes one line per
% point: the two inputs, the crisp output (NaN where no rule fires) and the
% aggregated output grades, each number with DIGITS significant digits (17,
% enough to read back the same double, unless given: the program's digits
% write them as the program does).
%   octave --no-gui --quiet evaluate_fis.m FIS_FILE OUTPUT_FILE FIRST_COUNT SECOND_COUNT OUTPUT_COUNT [DIGITS]
pkg load fuzzy-logic-toolkit
arguments = argv();
if numel(arguments) < 5
  error('usage: evaluate_fis.m FIS_FILE OUTPUT_FILE FIRST_COUNT SECOND_COUNT OUTPUT_COUNT [DIGITS]');
end
counts = cellfun(@str2double, arguments(3:5));
digits = 17;
if numel(arguments) >= 6
  digits = str2double(arguments{6});
end
number = sprintf(' %%.%dg', digits);
fis = readfis(arguments{1});
firsts = linspace(fis.input(1).range(1), fis.input(1).range(2), counts(1));
seconds = linspace(fis.input(2).range(1), fis.input(2).range(2), counts(2));
out = fopen(arguments{2}, 'w');
for first = firsts
  for second = seconds
    [crisp, rule_input, rule_output, aggregated] = evalfis([first second], fis, counts(3));
    fprintf(out, number(2:end), first);
    fprintf(out, number, second);
    fprintf(out, number, crisp);
    fprintf(out, number, aggregated);
    fprintf(out, '\n');
  end
end
fclose(out);
