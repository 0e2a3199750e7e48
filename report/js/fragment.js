// The URL fragment's one grammar, for the stage page and the playground alike: parameters
// separated by '&', each `key` or `key=value`, key and value percent-encoded
// ("#predict&section=pass1&step=12"). A key given twice keeps its last value; a bare key has the
// value ''. Nothing here knows what the keys mean: each reader takes its own.

// The parameters of a fragment (with or without its leading '#'), as a Map in the given order.
export function parseFragment(fragment) {
  const params = new Map();
  const text = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  for (const part of text.split('&')) {
    if (part === '') continue;
    const eq = part.indexOf('=');
    const key = decodePart(eq < 0 ? part : part.slice(0, eq));
    if (key === null || key === '') continue;
    const value = eq < 0 ? '' : decodePart(part.slice(eq + 1));
    if (value !== null) params.set(key, value);
  }
  return params;
}

// The fragment (with its '#', or '' when empty) of a Map or of [key, value] pairs; a value of ''
// or true is written as the bare key, null, undefined and false leave the key out.
export function formatFragment(params) {
  const parts = [];
  for (const [key, value] of params) {
    if (value === null || value === undefined || value === false) continue;
    const v = value === true ? '' : String(value);
    parts.push(v === '' ? encodeURIComponent(key) : `${encodeURIComponent(key)}=${encodeURIComponent(v)}`);
  }
  return parts.length ? '#' + parts.join('&') : '';
}

// The parameters of this page's own address; a page a host draws from a string (the playground's
// frame, which has no address of its own) gets the host's as window.ctransFragment.
export function pageParams() {
  if (typeof window !== 'undefined' && typeof window.ctransFragment === 'string') return parseFragment(window.ctransFragment);
  return parseFragment(typeof location === 'undefined' ? '' : location.hash);
}

// A part as written, or null when its percent-encoding is broken (such a part is skipped).
function decodePart(part) {
  try {
    return decodeURIComponent(part.replace(/\+/g, ' '));
  } catch (e) {
    return null;
  }
}
