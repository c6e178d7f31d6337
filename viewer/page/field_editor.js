// The field view's editor of sets, variables, rules and methods. It draws
// into `container` from `view` ({ system, explanation, state, numberText })
// and asks for each change with act({ type: 'field-edit', edit: [method, ...args] }).
// It draws nothing yet.
export function renderFieldEditor(container, view, act) {
  void container;
  void view;
  void act;
}
