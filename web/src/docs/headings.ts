import type { Heading, Root, RootContent } from 'mdast';
import { toString } from 'mdast-util-to-string';
import remarkGfm from 'remark-gfm';
import remarkParse from 'remark-parse';
import { unified } from 'unified';

export interface DocHeading {
  depth: 2 | 3;
  text: string;
  anchor: string;
  /** The heading's line in the Markdown source, to match it when rendered. */
  line: number;
}

const parser = unified().use(remarkParse).use(remarkGfm);

/** The text of a heading as an address part: "Run the server!" becomes "run-the-server". */
export function slugOf(text: string): string {
  const slug = text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return slug || 'section';
}

function collect(nodes: readonly RootContent[], found: Heading[]): void {
  for (const node of nodes) {
    if (node.type === 'heading') found.push(node);
    // Code blocks hold no headings; other containers (quotes, lists) may.
    else if ('children' in node && Array.isArray(node.children))
      collect(node.children as RootContent[], found);
  }
}

/** Every level 2 and 3 heading of a page, in order, with its unique anchor. */
export function extractHeadings(markdown: string): DocHeading[] {
  const tree = parser.parse(markdown) as Root;
  const headings: Heading[] = [];
  collect(tree.children, headings);
  const used = new Map<string, number>();
  const result: DocHeading[] = [];
  for (const heading of headings) {
    if (heading.depth !== 2 && heading.depth !== 3) continue;
    const text = toString(heading);
    const base = slugOf(text);
    const repeats = used.get(base) ?? 0;
    used.set(base, repeats + 1);
    result.push({
      depth: heading.depth,
      text,
      anchor: repeats === 0 ? base : `${base}-${repeats}`,
      line: heading.position?.start.line ?? 0,
    });
  }
  return result;
}
