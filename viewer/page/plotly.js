// plotly.js with only the traces that the page draws: its core (which has the
// scatter trace for lines and dots), heatmaps, bars and the 3-D surface. A
// third of the whole library's size, and a third of its start-up time.
import Plotly from 'plotly.js/lib/core';
import bar from 'plotly.js/lib/bar';
import heatmap from 'plotly.js/lib/heatmap';
import surface from 'plotly.js/lib/surface';

Plotly.register([bar, heatmap, surface]);

export default Plotly;
