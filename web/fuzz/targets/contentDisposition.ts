import { readContentDispositionFilename } from '../../src/lib/contentDisposition';
import { decode, encode, expectThat, type FuzzTarget } from '../target';

const HEADERS = [
  'attachment; filename="report.pdf"',
  'attachment; filename=report.pdf',
  "attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf",
  'attachment; filename="a \\"quoted\\" name.pdf"; filename*=UTF-8\'en\'b.pdf',
  'inline; filename="..%2f..%2fx.desktop"',
  'attachment; filename="%E0%A4%A"',
];

export const contentDisposition: FuzzTarget = {
  name: 'content-disposition',
  maxLength: 64 * 1024,
  tokens: [';', ' ', '"', '\\', "'", '%', '%2', 'filename=', 'filename*=', "UTF-8''", '=', '\r\n', '\t'],
  async seeds() {
    return HEADERS.map(encode);
  },
  run(input) {
    const name = readContentDispositionFilename(decode(input));
    expectThat(name === null || (typeof name === 'string' && name !== ''), 'a name or none');
  },
};
