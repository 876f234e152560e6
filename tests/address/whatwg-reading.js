// Prints the WHATWG URL class's reading of addresses in the form ReadAddresses prints ours: the
// input is each address's UTF-8 in hexadecimal, one a line.
'use strict';
const fs = require('fs');

const lines = fs.readFileSync(0, 'utf8').split('\n');
const out = [];
for (const line of lines) {
  if (line === '') continue;
  const text = Buffer.from(line, 'hex').toString('utf8');
  let url;
  try {
    url = new URL(text);
  } catch (e) {
    out.push('fail');
    continue;
  }
  out.push(['ok', url.protocol.slice(0, -1), url.hostname, url.port].join('\t'));
}
process.stdout.write(out.join('\n') + (out.length ? '\n' : ''));
