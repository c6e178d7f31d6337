// plotly.js with only the traces that the page draws: its core (which has the
// scatter trace for lines and dots), heatmaps and bars at once, and the 3-D
// surface, which takes most of the library's start-up time, only when it is
// first drawn, after the other charts. A third of the whole library's size.
import Plotly from 'plotly.js/lib/core';
import bar from 'plotly.js/lib/bar';
import heatmap from 'plotly.js/lib/heatmap';

Plotly.register([bar, heatmap]);

let surfaceRegistered = null;
export function withSurface() {
  surfaceRegistered ??= import('plotly.js/lib/surface').then((surface) => Plotly.register(surface.default));
  return surfaceRegistered;
}

export default Plotly;
