// Fixtures of the compare benchmark, written to the folder given (default
// the system temp folder/vq-compare-bench): a 300-page English text of about 400 words a page in
// paragraphs with punctuation, and an edited copy with about 1 % of its words
// changed, a few paragraphs moved and pages 151–200 replaced by Cyrillic words
// without punctuation; plus the first 50 pages of each for the pixel run.
//   node bench/compare_fixtures.mjs [folder]
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "..", "web", "package.json"));
const { PDFDocument, StandardFonts } = require("pdf-lib");
const fontkit = require("@pdf-lib/fontkit");
// Helvetica has no Cyrillic letters; a font the front end bundles anyway has.
const CYRILLIC_FONT = path.join(
  here,
  "..",
  "web",
  "node_modules",
  "@fontsource",
  "arimo",
  "files",
  "arimo-cyrillic-400-normal.woff",
);

const PAGES = 300;
const WORDS_PER_PAGE = 400;
const WORDS = (
  "the of and to in is that for it as was with be by on not he this are or his from at which but have an they " +
  "you were her all she there would their we him been has when who will more no if out so said what up its about " +
  "into than them can only other new some could time these two may then do first any my now such like our over man " +
  "me even most made after also did many before must through back years where much your way well down should because " +
  "each just those people how too little state good very make world still own see men work long get here between both " +
  "life being under never day same another know while last might us great old year off come since against go came right " +
  "used take three report budget council river market village morning evening letter garden window question answer " +
  "history measure number figure record account season summer winter harbour station railway meeting committee"
).split(" ");
const CYRILLIC = (
  "и в не на я быть он с что а по это она этот к но они мы как из у который то за свой весь год от так о для ты же " +
  "все тот мочь вы человек такой его сказать только или еще бы себя один как уже до время если сам когда другой вот " +
  "говорить наш мой знать стать при чтобы дело жизнь кто первый очень два день её новый рука даже во со раз где там"
).split(" ");

function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const random = seeded(1729);
const pick = (list) => list[Math.floor(random() * list.length)];

/** Paragraphs (lists of words, punctuation attached) of one page. */
function englishPage() {
  const paragraphs = [];
  let count = 0;
  while (count < WORDS_PER_PAGE) {
    const paragraph = [];
    const sentences = 3 + Math.floor(random() * 3);
    for (let s = 0; s < sentences && count < WORDS_PER_PAGE; s += 1) {
      const length = 8 + Math.floor(random() * 12);
      for (let w = 0; w < length && count < WORDS_PER_PAGE; w += 1) {
        let word = pick(WORDS);
        if (w === 0) word = word[0].toUpperCase() + word.slice(1);
        if (w === length - 1) word += ".";
        else if (random() < 0.06) word += ",";
        paragraph.push(word);
        count += 1;
      }
    }
    paragraphs.push(paragraph);
  }
  return paragraphs;
}

function cyrillicPage() {
  const paragraphs = [];
  for (let p = 0; p < 8; p += 1)
    paragraphs.push(
      Array.from({ length: WORDS_PER_PAGE / 8 }, () => pick(CYRILLIC)),
    );
  return paragraphs;
}

function edit(pages) {
  return pages.map((paragraphs, index) => {
    const pageNumber = index + 1;
    if (pageNumber >= 151 && pageNumber <= 200) return cyrillicPage();
    const edited = paragraphs.map((paragraph) =>
      paragraph.map((word) => (random() < 0.01 ? pick(WORDS) : word)),
    );
    // Every 25th page has its first paragraph moved to its end.
    if (pageNumber % 25 === 0 && edited.length > 1) edited.push(edited.shift());
    return edited;
  });
}

async function writePdf(file, pages) {
  const document = await PDFDocument.create();
  document.registerFontkit(fontkit);
  const latin = await document.embedFont(StandardFonts.Helvetica);
  const cyrillic = await document.embedFont(readFileSync(CYRILLIC_FONT), {
    subset: true,
  });
  for (const paragraphs of pages) {
    const page = document.addPage([595, 842]);
    let y = 800;
    for (const paragraph of paragraphs) {
      const font = /[\u0400-\u04ff]/.test(paragraph[0] ?? "")
        ? cyrillic
        : latin;
      for (let start = 0; start < paragraph.length; start += 14) {
        page.drawText(paragraph.slice(start, start + 14).join(" "), {
          x: 40,
          y,
          size: 8,
          font,
        });
        y -= 10;
      }
      y -= 8;
    }
  }
  writeFileSync(file, await document.save());
}

const folder = path.resolve(
  process.argv[2] ?? path.join(tmpdir(), "vq-compare-bench"),
);
mkdirSync(folder, { recursive: true });
const original = Array.from({ length: PAGES }, englishPage);
const edited = edit(original);
await writePdf(path.join(folder, "original.pdf"), original);
await writePdf(path.join(folder, "edited.pdf"), edited);
await writePdf(path.join(folder, "original-50.pdf"), original.slice(0, 50));
await writePdf(path.join(folder, "edited-50.pdf"), edited.slice(0, 50));
console.log(`compare fixtures written to ${folder}`);
