% Octave's grades at the points of shape_points: each line as read, then
% Octave's grade, or "refused" where Octave's toolkit refuses the set. Then
% its norms at the pairs: each line, then the norm of the two grades
% (Octave's two-operand form, which its implication takes) and of the vector
% of the two (the form that its AND, OR and aggregation take), or "refused"
% where the toolkit has no such norm.
%     octave octave_shape_grades.m SHAPE_POINTS NORM_PAIRS SHAPE_GRADES NORM_GRADES
1;
pkg load fuzzy-logic-toolkit
% The toolkit's own operators, which it writes in a form Octave 7 warns of.
warning ('off', 'all');

% Writes each line of `from` to `to` with what answer(words) says after it;
% a line it answers with [] is left out.
function answer_lines (from, to, answer)
  in = fopen (from, 'r');
  out = fopen (to, 'w');
  while true
    line = fgetl (in);
    if (! ischar (line))
      break;
    end
    said = answer (strsplit (line, ' '));
    if (! isempty (said))
      fprintf (out, '%s %s\n', line, said);
    end
  end
  fclose (in);
  fclose (out);
end

function said = shape_answer (words)
  octave_shapes = {'trimf', 'trapmf', 'gaussmf', 'gauss2mf', 'gbellmf', 'sigmf', ...
                   'dsigmf', 'psigmf', 'pimf', 'smf', 'zmf'};
  said = [];
  if (any (strcmp (words{1}, octave_shapes)))
    count = str2double (words{2});
    try
      said = sprintf ('%.17g', evalmf (str2double (words{3 + count}), ...
                                        str2double (words(3 : 2 + count)), words{1}));
    catch
      said = 'refused';
    end
  end
end

function said = norm_answer (words)
  % The names that evalfis gives the builtins its rules take.
  pairs = struct ('min', @min, 'max', @max, 'prod', @(a, b) a .* b, 'sum', @(a, b) a + b);
  vectors = struct ('min', @min, 'max', @max, 'prod', @prod, 'sum', @sum);
  name = words{1};
  a = str2double (words{2});
  b = str2double (words{3});
  if (isfield (pairs, name))
    said = sprintf ('%.17g %.17g', pairs.(name) (a, b), vectors.(name) ([a b]));
  elseif (exist (name) == 2)
    f = str2func (name);
    said = sprintf ('%.17g %.17g', f (a, b), f ([a b]));
  else
    said = 'refused';
  end
end

args = argv ();
answer_lines (args{1}, args{3}, @shape_answer);
answer_lines (args{2}, args{4}, @norm_answer);
