// The committed style of the project's JavaScript (.prettierrc), with the
// prettier that tests/web/package-lock.json pins (npm ci in tests/web
// installs it): the page's scripts (frontends/web/*.js and the service
// worker's template, service_worker.js.in) and the test's and the
// benchmarks' modules (*.mjs).
//
//   node tools/format_js.mjs [--check]   lists the files that differ; exits 1 if any do
//   node tools/format_js.mjs --write     rewrites them in the committed style
//
// Exits 77 (skipped), saying why, when that prettier is not installed.
// A template's @NAME@ placeholders (configure_file) are not JavaScript:
// each is read as the identifier $NAME$, of the same length, so that the
// lines break as they will around the text put in its place.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const patterns = ['*.js', '*.mjs', '*.js.in'];
const mode = process.argv[2] || '--check';
if (!['--check', '--write'].includes(mode) || process.argv.length > 3) {
  console.error('usage: node tools/format_js.mjs [--check | --write]');
  process.exit(2);
}

// The prettier installed in tests/web, if it is the one pinned there.
const manifest = path.join(root, 'tests/web/package.json');
const pinned = JSON.parse(fs.readFileSync(manifest, 'utf8')).devDependencies.prettier;
let prettier;
try {
  const require = createRequire(manifest);
  const loaded = await import(pathToFileURL(require.resolve('prettier')).href);
  prettier = loaded.default || loaded;
} catch {
  console.log('SKIP: prettier is not installed (npm ci in tests/web installs it)');
  process.exit(77);
}
if (prettier.version !== pinned) {
  console.log(
    `SKIP: prettier ${prettier.version} is installed, not ${pinned} (npm ci in tests/web)`,
  );
  process.exit(77);
}

// The tracked files, or where there is no git, those in the source tree.
function sources() {
  try {
    const out = execFileSync('git', ['ls-files', '-z', '--', ...patterns], {
      cwd: root,
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    return out.toString().split('\0').filter(Boolean);
  } catch {
    const found = [];
    const walk = (dir) => {
      for (const entry of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
        const name = path.join(dir, entry.name);
        if (entry.isDirectory()) {
          if (!/^(\.|build|node_modules$)/.test(entry.name)) walk(name);
        } else if (/\.(m?js|js\.in)$/.test(entry.name)) {
          found.push(name);
        }
      }
    };
    walk('.');
    return found.map((f) => path.normalize(f)).sort();
  }
}

// The file in the committed style.
async function formatted(file, text) {
  const options = {
    ...(await prettier.resolveConfig(file, { editorconfig: true })),
    filepath: file,
  };
  if (!file.endsWith('.in')) return prettier.format(text, options);
  const names = new Set([...text.matchAll(/@([A-Za-z0-9_]+)@/g)].map((m) => m[1]));
  for (const name of names) {
    if (text.includes(`$${name}$`)) throw new Error(`${file} holds $${name}$ itself`);
  }
  const js = text.replace(/@([A-Za-z0-9_]+)@/g, '$$$1$$');
  const out = await prettier.format(js, options);
  return out.replace(/\$([A-Za-z0-9_]+)\$/g, (whole, name) =>
    names.has(name) ? `@${name}@` : whole,
  );
}

let differ = 0;
for (const name of sources()) {
  const file = path.join(root, name);
  const text = fs.readFileSync(file, 'utf8');
  let out;
  try {
    out = await formatted(file, text);
  } catch (e) {
    console.log(`${name}: ${e.message}`);
    differ += 1;
    continue;
  }
  if (out === text) continue;
  if (mode === '--write') {
    fs.writeFileSync(file, out);
    console.log(`formatted ${name}`);
  } else {
    console.log(`${name}: not in the committed style (node tools/format_js.mjs --write)`);
    differ += 1;
  }
}
process.exit(differ === 0 ? 0 : 1);
