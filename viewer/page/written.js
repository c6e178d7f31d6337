// What a view wrote last, so that it writes only what differs: changed(key,
// value) says whether `key` now stands for another value (and from here on
// it stands for this one); put(id, value, property) writes an element's
// property where it differs from what was written there last.
export function makeWritten() {
  const last = new Map();
  const changed = (key, value) => {
    if (last.has(key) && last.get(key) === value) return false;
    last.set(key, value);
    return true;
  };
  const put = (id, value, property = 'textContent') => {
    if (changed(`${id}.${property}`, value)) document.getElementById(id)[property] = value;
  };
  return { last, changed, put };
}
