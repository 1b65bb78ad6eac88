// What the browser tests share: the browser they drive.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

// The system's Chromium: CHROMIUM if set, else the first `chromium` on PATH.
function achachromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const d of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(d, 'chromium');
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return p;
    } catch (e) { /* not here */ }
  }
  throw new Error('chromium is not on PATH (Debian: apt-get install chromium)');
}

module.exports = {achachromium};
