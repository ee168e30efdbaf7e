import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFNull,
  PDFNumber,
  PDFRef,
  PDFStream,
  type PDFObject,
  type PDFPage,
} from 'pdf-lib';

// A track is built by importing its pages into a new document, and an import takes pages,
// nothing of the document around them: deleting one page of a manual lost its bookmarks,
// its title and the targets of its links, left its form's fields dead, and showed every
// layer the file hides (a page of drawn variants, all at once). The parts of the file the
// track's pages came from are carried over to the built document, pointed at the pages
// where they now are.

/** Above this, the file is not read a second time to carry its parts: its pages alone are saved. */
export const MOST_CARRIED_BYTES = 64 * 1024 * 1024;

/**
 * Objects read or written between pauses: the page stays answering while a large file is
 * read twice (about 50 ms a batch), and a file of tens of thousands of objects does not
 * wait out a timer for every fifty, as the writer would by default.
 */
const OBJECTS_PER_TICK = 1000;

/** Catalog entries carried as they are, what they point to copied. */
const PLAIN_KEYS = ['PageMode', 'PageLayout', 'ViewerPreferences', 'Lang', 'Metadata', 'Outlines'];
/** Name trees carried: link targets and attached files. Scripts are not. */
const NAME_TREES = ['Dests', 'EmbeddedFiles'];
/**
 * Form entries carried besides the fields. XFA describes the pages as they were, and the
 * signature flags ask for saves that append to a file this one no longer is: both dropped.
 */
const FORM_KEYS = ['DA', 'DR', 'Q', 'NeedAppearances'];

const name = (text: string) => PDFName.of(text);
/** A form field's dictionary, as against a name tree's node, the other holder of kids here. */
const isFormField = (dict: PDFDict) =>
  [name('T'), name('FT'), name('Parent')].some((key) => dict.has(key)) && !dict.has(name('Limits'));
const isPage = (value: PDFObject | undefined) =>
  value instanceof PDFDict && value.get(name('Type')) === name('Page');

/** Source objects and the output objects that are their copies, found by walking both in step. */
class Correspondence {
  readonly refs = new Map<string, PDFRef>();
  /** The same pairs, source object first. */
  readonly pairs: Array<[PDFRef, PDFRef]> = [];
  /** Each kept page's annotations with their copies, in step. */
  readonly annotations: Array<[PDFDict, PDFDict]> = [];

  constructor(
    private readonly source: PDFDocument,
    private readonly output: PDFDocument,
  ) {}

  private pair(from: PDFRef, to: PDFRef): void {
    this.refs.set(from.tag, to);
    this.pairs.push([from, to]);
  }

  /** Pairs everything reachable from a kept page with its copy in the built page. */
  walk(sourcePage: PDFPage, outputPage: PDFPage): void {
    this.pair(sourcePage.ref, outputPage.ref);
    const from = this.source.context.lookup(sourcePage.node.get(name('Annots')));
    const to = this.output.context.lookup(outputPage.node.get(name('Annots')));
    if (from instanceof PDFArray && to instanceof PDFArray && from.size() === to.size()) {
      for (let index = 0; index < from.size(); index += 1) {
        const [original, copy] = [
          this.source.context.lookup(from.get(index)),
          this.output.context.lookup(to.get(index)),
        ];
        if (original instanceof PDFDict && copy instanceof PDFDict) this.annotations.push([original, copy]);
      }
    }
    const resources = (page: PDFPage) => page.node.getInheritableAttribute(name('Resources'));
    const pending: Array<[PDFObject | undefined, PDFObject | undefined]> = [
      [resources(sourcePage), resources(outputPage)],
      [sourcePage.node.get(name('Annots')), outputPage.node.get(name('Annots'))],
    ];
    while (pending.length > 0) {
      const [from, to] = pending.pop()!;
      if (from instanceof PDFRef && to instanceof PDFRef) {
        if (this.refs.has(from.tag)) continue;
        this.pair(from, to);
        pending.push([this.source.context.lookup(from), this.output.context.lookup(to)]);
      } else if (from instanceof PDFArray && to instanceof PDFArray && from.size() === to.size()) {
        for (let index = 0; index < from.size(); index += 1) pending.push([from.get(index), to.get(index)]);
      } else if (from instanceof PDFStream && to instanceof PDFStream) {
        pending.push([from.dict, to.dict]);
      } else if (from instanceof PDFDict && to instanceof PDFDict && !isPage(from)) {
        for (const [key, value] of from.entries()) {
          // An annotation's page is paired already. The import leaves a widget's parent
          // field as the source numbered it, pointing at whatever the built file holds
          // there: the form's fields are carried apart (`carryForm`). A link's target is
          // broken the same way when it leads to a page imported after its own, so links
          // are given their targets apart too (`restoreLinks`).
          if (key === name('P') || key === name('Parent') || key === name('A') || key === name('Dest'))
            continue;
          pending.push([value, to.get(key)]);
        }
      }
    }
  }
}

/**
 * Copies source values into the output: an object paired with a copy becomes that copy, a
 * page not kept becomes null, a destination on such a page too; anything else is copied
 * once, sharing kept as in the source.
 */
class Copier {
  private readonly copies = new Map<string, PDFRef>();

  constructor(
    private readonly source: PDFDocument,
    private readonly output: PDFDocument,
    private readonly paired: ReadonlyMap<string, PDFRef>,
    /** Whether a form field (or widget) has a widget on a kept page: the others are not carried. */
    private readonly keptField: (ref: PDFRef) => boolean,
  ) {}

  copy(value: PDFObject | undefined): PDFObject {
    if (value === undefined) return PDFNull;
    if (value instanceof PDFRef) {
      const known = this.paired.get(value.tag) ?? this.copies.get(value.tag);
      if (known) return known;
      const target = this.source.context.lookup(value);
      if (target === undefined || isPage(target)) return PDFNull;
      if (target instanceof PDFDict && target.get(name('Type')) === name('Pages')) return PDFNull;
      const ref = this.output.context.nextRef();
      this.copies.set(value.tag, ref);
      const copied = this.copy(target);
      if (copied === PDFNull) {
        this.copies.delete(value.tag);
        return PDFNull;
      }
      this.output.context.assign(ref, copied);
      return ref;
    }
    if (value instanceof PDFArray) {
      // A destination on a page that was not kept points nowhere.
      const first = value.get(0);
      if (first instanceof PDFRef && !this.paired.has(first.tag) && isPage(this.source.context.lookup(first)))
        return PDFNull;
      return this.output.context.obj(value.asArray().map((item) => this.copy(item)));
    }
    if (value instanceof PDFStream) {
      const copied = value.clone(this.output.context);
      for (const [key, item] of value.dict.entries()) {
        const entry = this.copy(item);
        if (entry === PDFNull) copied.dict.delete(key);
        else copied.dict.set(key, entry);
      }
      return copied;
    }
    if (value instanceof PDFDict) {
      const copied = PDFDict.withContext(this.output.context);
      for (const [key, item] of value.entries()) {
        // A bookmark's structure element is not carried.
        if (key === name('SE')) continue;
        const entry =
          key === name('Names')
            ? this.namePairs(item)
            : key === name('Kids') && isFormField(value)
              ? this.keptKids(item)
              : this.copy(item);
        // A destination dictionary or a go-to action whose place is gone goes with it.
        if (entry === PDFNull && key === name('D')) return PDFNull;
        if (entry !== PDFNull) copied.set(key, entry);
      }
      return copied;
    }
    return value;
  }

  /** A form field's children that have a widget on a kept page. */
  private keptKids(value: PDFObject): PDFObject {
    const kids = value instanceof PDFRef ? this.source.context.lookup(value) : value;
    if (!(kids instanceof PDFArray)) return this.copy(value);
    return this.output.context.obj(
      kids.asArray().flatMap((kid) => (kid instanceof PDFRef && this.keptField(kid) ? [this.copy(kid)] : [])),
    );
  }

  /** A name tree's leaf entries without the names whose destination is gone. */
  private namePairs(value: PDFObject): PDFObject {
    const pairs = value instanceof PDFRef ? this.source.context.lookup(value) : value;
    if (!(pairs instanceof PDFArray)) return this.copy(value);
    const kept: PDFObject[] = [];
    for (let index = 0; index + 1 < pairs.size(); index += 2) {
      const entry = this.copy(pairs.get(index + 1));
      if (entry !== PDFNull) kept.push(this.copy(pairs.get(index)), entry);
    }
    return this.output.context.obj(kept);
  }
}

/** Whether a field or widget of the source has a widget on a kept page, itself or through its children. */
function keptFields(source: PDFDocument, paired: ReadonlyMap<string, PDFRef>): (ref: PDFRef) => boolean {
  const known = new Map<string, boolean>();
  const kept = (ref: PDFRef): boolean => {
    const answer = known.get(ref.tag);
    if (answer !== undefined) return answer;
    known.set(ref.tag, false);
    const field = source.context.lookup(ref);
    const kids = field instanceof PDFDict ? field.lookup(name('Kids')) : undefined;
    const found =
      paired.has(ref.tag) ||
      (kids instanceof PDFArray && kids.asArray().some((kid) => kid instanceof PDFRef && kept(kid)));
    known.set(ref.tag, found);
    return found;
  };
  return kept;
}

/**
 * The source's form in the built document: its fields with a widget on a kept page, each
 * kept widget given its field back, and the form's own entries.
 */
function carryForm(
  source: PDFDocument,
  output: PDFDocument,
  copier: Copier,
  keptField: (ref: PDFRef) => boolean,
): void {
  const form = source.catalog.lookup(name('AcroForm'));
  const fields = form instanceof PDFDict ? form.lookup(name('Fields')) : undefined;
  if (!(form instanceof PDFDict) || !(fields instanceof PDFArray)) return;
  const roots = fields
    .asArray()
    .filter((field): field is PDFRef => field instanceof PDFRef && keptField(field));
  if (roots.length === 0) return;
  const carried = PDFDict.withContext(output.context);
  carried.set(name('Fields'), output.context.obj(roots.map((field) => copier.copy(field))));
  for (const key of FORM_KEYS) {
    const value = copier.copy(form.get(name(key)));
    if (value !== PDFNull) carried.set(name(key), value);
  }
  const order = form.lookup(name('CO'));
  if (order instanceof PDFArray) {
    const calculated = order
      .asArray()
      .filter((field): field is PDFRef => field instanceof PDFRef && keptField(field));
    if (calculated.length > 0)
      carried.set(name('CO'), output.context.obj(calculated.map((field) => copier.copy(field))));
  }
  output.catalog.set(name('AcroForm'), output.context.register(carried));
}

/**
 * Gives each kept annotation that has a parent (a widget its field, a pop-up its note) the
 * copy of that parent: the import left the source's number there, which in the built file
 * names some other object, a content stream as often as not.
 */
function restoreParents(
  source: PDFDocument,
  output: PDFDocument,
  paired: ReadonlyArray<[PDFRef, PDFRef]>,
  copier: Copier,
): void {
  for (const [from, ref] of paired) {
    const original = source.context.lookup(from);
    const copy = output.context.lookup(ref);
    if (!(original instanceof PDFDict) || !(copy instanceof PDFDict) || !original.has(name('Parent')))
      continue;
    if (original.get(name('Type')) !== name('Annot') && original.get(name('Subtype')) === undefined) continue;
    if (isPage(original)) continue;
    const parent = copier.copy(original.get(name('Parent')));
    if (parent === PDFNull) copy.delete(name('Parent'));
    else copy.set(name('Parent'), parent);
  }
}

/**
 * Gives each kept annotation that leads to a place in the document its target again, copied
 * from the source: the import drops a target on a page it has not imported yet (a link to
 * a later page), or leaves it naming the source's object number, an unrelated object of
 * the built file. A target on a page that was not kept leads nowhere.
 */
function restoreLinks(
  annotations: ReadonlyArray<[PDFDict, PDFDict]>,
  source: PDFDocument,
  copier: Copier,
): void {
  for (const [original, copy] of annotations) {
    const action = source.context.lookup(original.get(name('A')));
    const keys = [
      ...(original.has(name('Dest')) ? [name('Dest')] : []),
      ...(action instanceof PDFDict && action.get(name('S')) === name('GoTo') ? [name('A')] : []),
    ];
    for (const key of keys) {
      const target = copier.copy(original.get(key));
      if (target === PDFNull) copy.delete(key);
      else copy.set(key, target);
    }
  }
}

interface Label {
  style: PDFObject | undefined;
  prefix: PDFObject | undefined;
  number: number;
}

/**
 * The source's page labels ("iv", "A-3") given to the built pages, each page keeping the
 * label it had; null when the source has none or a built page is not one of its pages.
 * Runs of pages whose numbers still follow on share one range, as in the source.
 */
function pageLabels(
  source: PDFDocument,
  sourcePageOf: ReadonlyArray<number | null>,
): ((output: PDFDocument) => PDFObject[]) | null {
  const tree = source.catalog.lookup(name('PageLabels'));
  if (!(tree instanceof PDFDict) || sourcePageOf.some((index) => index === null)) return null;
  const starts: Array<[number, PDFDict]> = [];
  const collect = (node: PDFDict, depth: number) => {
    const nums = node.lookup(name('Nums'));
    if (nums instanceof PDFArray)
      for (let index = 0; index + 1 < nums.size(); index += 2) {
        const at = nums.lookup(index);
        const spec = nums.lookup(index + 1);
        if (at instanceof PDFNumber && spec instanceof PDFDict) starts.push([at.asNumber(), spec]);
      }
    const kids = node.lookup(name('Kids'));
    if (kids instanceof PDFArray && depth < 32)
      for (const kid of kids.asArray()) {
        const child = source.context.lookup(kid);
        if (child instanceof PDFDict) collect(child, depth + 1);
      }
  };
  collect(tree, 0);
  starts.sort((a, b) => a[0] - b[0]);
  if (starts.length === 0) return null;
  const labelOf = (page: number): Label | null => {
    const range = starts.filter(([at]) => at <= page).at(-1);
    if (!range) return null;
    const [at, spec] = range;
    const start = spec.lookup(name('St'));
    return {
      style: spec.get(name('S')),
      prefix: spec.get(name('P')),
      number: (start instanceof PDFNumber ? start.asNumber() : 1) + page - at,
    };
  };
  const labels = sourcePageOf.map((index) => labelOf(index!));
  return (output) => {
    const nums: PDFObject[] = [];
    labels.forEach((label, at) => {
      const before = at > 0 ? labels[at - 1] : undefined;
      const followsOn =
        before &&
        label &&
        before.style === label.style &&
        before.prefix?.toString() === label.prefix?.toString() &&
        before.number + 1 === label.number;
      if (followsOn) return;
      const spec = PDFDict.withContext(output.context);
      if (label?.style) spec.set(name('S'), label.style);
      if (label?.prefix) spec.set(name('P'), label.prefix);
      if (label && label.number !== 1) spec.set(name('St'), PDFNumber.of(label.number));
      nums.push(PDFNumber.of(at), spec);
    });
    return nums;
  };
}

/**
 * The built document with the source's title and document information, bookmarks, link
 * targets, attached files, layers and form carried over. `sourcePageOf[i]` is the index in
 * the source of the built document's page i, or null for a page from elsewhere.
 */
export async function withDocumentParts(
  sourceBytes: Uint8Array,
  builtBytes: Uint8Array,
  sourcePageOf: ReadonlyArray<number | null>,
): Promise<Uint8Array> {
  if (sourceBytes.length > MOST_CARRIED_BYTES) return builtBytes;
  try {
    return await carried(sourceBytes, builtBytes, sourcePageOf);
  } catch (error) {
    // A file the engine reads but pdf-lib cannot still saves: its pages, as before.
    console.warn('[PageEditor] Could not carry the document around the pages', error);
    return builtBytes;
  }
}

async function carried(
  sourceBytes: Uint8Array,
  builtBytes: Uint8Array,
  sourcePageOf: ReadonlyArray<number | null>,
): Promise<Uint8Array> {
  const source = await PDFDocument.load(sourceBytes, {
    ignoreEncryption: true,
    updateMetadata: false,
    parseSpeed: OBJECTS_PER_TICK,
  });
  if (source.isEncrypted) return builtBytes;
  const output = await PDFDocument.load(builtBytes, {
    updateMetadata: false,
    parseSpeed: OBJECTS_PER_TICK,
  });
  const sourcePages = source.getPages();
  const outputPages = output.getPages();
  const pairs = new Correspondence(source, output);
  sourcePageOf.forEach((index, at) => {
    const from = index === null ? undefined : sourcePages[index];
    const to = outputPages[at];
    if (from && to && !pairs.refs.has(from.ref.tag)) pairs.walk(from, to);
  });
  const keptField = keptFields(source, pairs.refs);
  const copier = new Copier(source, output, pairs.refs, keptField);
  const from = source.catalog;
  const to = output.catalog;

  const info = source.context.trailerInfo.Info;
  if (info) output.context.trailerInfo.Info = copier.copy(info);
  for (const key of PLAIN_KEYS) {
    const value = copier.copy(from.get(name(key)));
    if (value !== PDFNull) to.set(name(key), value);
  }
  // The opening view, when it is a place in the document rather than a script.
  const opening = from.lookup(name('OpenAction'));
  if (
    opening instanceof PDFArray ||
    (opening instanceof PDFDict && opening.get(name('S')) === name('GoTo'))
  ) {
    const value = copier.copy(from.get(name('OpenAction')));
    if (value !== PDFNull) to.set(name('OpenAction'), value);
  }
  const oldDests = copier.copy(from.get(name('Dests')));
  if (oldDests !== PDFNull) to.set(name('Dests'), oldDests);
  const names = from.lookup(name('Names'));
  if (names instanceof PDFDict) {
    const carried = PDFDict.withContext(output.context);
    for (const tree of NAME_TREES) {
      const value = copier.copy(names.get(name(tree)));
      if (value !== PDFNull) carried.set(name(tree), value);
    }
    if (carried.keys().length > 0) to.set(name('Names'), output.context.register(carried));
  }
  const layers = copier.copy(from.get(name('OCProperties')));
  if (layers !== PDFNull) to.set(name('OCProperties'), layers);
  const labels = pageLabels(source, sourcePageOf);
  if (labels) to.set(name('PageLabels'), output.context.obj({ Nums: labels(output) }));

  restoreParents(source, output, pairs.pairs, copier);
  restoreLinks(pairs.annotations, source, copier);
  carryForm(source, output, copier, keptField);
  return output.save({
    useObjectStreams: false,
    updateFieldAppearances: false,
    objectsPerTick: OBJECTS_PER_TICK,
  });
}
