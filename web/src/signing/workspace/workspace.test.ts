import { describe, expect, it, vi } from 'vitest';

import { createCertificateCheck, type CertificateVerdict, type CheckState } from './certificateCheck';
import {
  canFinalize,
  requestTarget,
  everyoneSigned,
  certificateCheckForm,
  chosenAppearance,
  createSessionForm,
  hasCertificateFiles,
  participantsBody,
  sessionSettings,
  signedFileName,
  signRequestForm,
  workflowMetadata,
  type UploadedCertificate,
} from './requestForms';
import { EnginePageViewport } from '../../viewer/engine/pageViewport';
import { viewAsked } from './SigningWorkspace';
import { isCurrentUser, userLabel, usersByTeam } from './workspaceApi';
import {
  movedBox,
  onPageAxes,
  placedBox,
  resizedBox,
  shownOnTurnedPage,
  toFractions,
  toPixels,
  type FractionBox,
} from './marks/boxGeometry';
import { participantMarks, PARTICIPANT_COLOURS, toWetSignatures, type Mark } from './marks/markRules';

function parts(form: FormData): Array<[string, string]> {
  return [...form.entries()].map(([name, value]) => [
    name,
    typeof value === 'string' ? value : `file:${(value as File).name}`,
  ]);
}

/** A visible mark as a signature sends it and the session detail reports it. */
const WET_MARK = {
  type: 'image',
  data: 'data:image/png;base64,AA',
  page: 0,
  x: 10,
  y: 20,
  width: 150,
  height: 75,
};

const pdf = new File(['%PDF'], 'lease.pdf', { type: 'application/pdf' });

describe('creating a session', () => {
  it('sends one part per participant, the due date and metadata without blanks', () => {
    const form = createSessionForm({
      file: pdf,
      documentName: 'lease.pdf',
      participantUserIds: [7, '12'],
      dueDate: '2027-01-31',
      appearance: {
        showSignature: true,
        pageNumber: 2,
        reason: '  ',
        location: 'Ghent',
        showLogo: undefined,
        includeSummaryPage: false,
      },
    });
    expect(parts(form)).toEqual([
      ['file', 'file:lease.pdf'],
      ['workflowType', 'SIGNING'],
      ['documentName', 'lease.pdf'],
      ['participantUserIds[0]', '7'],
      ['participantUserIds[1]', '12'],
      ['dueDate', '2027-01-31'],
      ['notifyOnCreate', 'true'],
      [
        'workflowMetadata',
        '{"showSignature":true,"pageNumber":2,"location":"Ghent","includeSummaryPage":false}',
      ],
    ]);
  });

  it('leaves out the due date and an empty metadata object', () => {
    const names = parts(
      createSessionForm({ file: pdf, documentName: 'x', participantUserIds: [1], appearance: {} }),
    ).map(([name]) => name);
    expect(names).not.toContain('dueDate');
    expect(names).not.toContain('workflowMetadata');
  });

  it('drops unset and blank entries from the metadata', () => {
    expect(workflowMetadata({ reason: '', location: undefined, pageNumber: null, showLogo: false })).toEqual({
      showLogo: false,
    });
  });
});

describe('signing a request', () => {
  const settings = {
    showSignature: true,
    pageNumber: 1,
    showLogo: true,
    reason: 'Approved',
    location: 'Office',
  };
  const mark = WET_MARK;

  it.each([
    ['the personal certificate', { kind: 'USER_CERT' as const }, [['certType', 'USER_CERT']]],
    ['the organization certificate', { kind: 'SERVER' as const }, [['certType', 'SERVER']]],
    [
      'an uploaded keystore with its password',
      {
        kind: 'upload' as const,
        format: 'PKCS12' as const,
        password: 'pw',
        p12File: new File(['p'], 'me.p12'),
      },
      [
        ['certType', 'PKCS12'],
        ['p12File', 'file:me.p12'],
        ['password', 'pw'],
      ],
    ],
    [
      'an uploaded PEM pair without a password',
      {
        kind: 'upload' as const,
        format: 'PEM' as const,
        privateKeyFile: new File(['k'], 'k.pem'),
        certFile: new File(['c'], 'c.pem'),
      },
      [
        ['certType', 'PEM'],
        ['privateKeyFile', 'file:k.pem'],
        ['certFile', 'file:c.pem'],
      ],
    ],
  ])('with %s', (_name, certificate, head) => {
    const sent = parts(signRequestForm({ certificate, marks: [] }, settings));
    expect(sent.slice(0, head.length)).toEqual(head);
    expect(sent.slice(head.length)).toEqual([
      ['showSignature', 'true'],
      ['pageNumber', '1'],
      ['showLogo', 'true'],
      ['reason', 'Approved'],
      ['location', 'Office'],
    ]);
  });

  it('prefers typed reason and location, and sends marks only when there are some', () => {
    const sent = parts(
      signRequestForm(
        { certificate: { kind: 'SERVER' }, reason: ' Checked ', location: ' ', marks: [mark] },
        settings,
      ),
    );
    expect(sent).toContainEqual(['reason', 'Checked']);
    expect(sent).toContainEqual(['location', 'Office']);
    expect(sent).toContainEqual(['wetSignaturesData', JSON.stringify([mark])]);
    const plain = parts(signRequestForm({ certificate: { kind: 'SERVER' }, marks: [] }, {}));
    expect(plain).toEqual([['certType', 'SERVER']]);
  });
});

describe('the session settings a request carries', () => {
  it.each([
    ['nothing', undefined, {}],
    ['blank text', '  ', {}],
    ['broken JSON', '{"showSignature":', {}],
    ['a list', '[1]', {}],
    [
      'JSON text with every setting',
      '{"showSignature":true,"pageNumber":2,"showLogo":false,"reason":"Approved","location":"Office","includeSummaryPage":true}',
      { showSignature: true, pageNumber: 2, showLogo: false, reason: 'Approved', location: 'Office' },
    ],
    [
      'an object with unusable entries',
      { showSignature: 'yes', pageNumber: 0, reason: '  ', location: 7 },
      {},
    ],
    ['a page number given as text', { pageNumber: '3' }, { pageNumber: 3 }],
  ])('reads %s', (_name, workflowMetadata, expected) => {
    expect(sessionSettings({ workflowMetadata })).toEqual(expected);
  });

  it('sends a session that hides the signature as hidden, with its reason', () => {
    const settings = sessionSettings({ workflowMetadata: '{"showSignature":false,"reason":"Audit"}' });
    expect(parts(signRequestForm({ certificate: { kind: 'USER_CERT' }, marks: [] }, settings))).toEqual([
      ['certType', 'USER_CERT'],
      ['showSignature', 'false'],
      ['reason', 'Audit'],
    ]);
  });
});

describe('visible marks', () => {
  // A 400 × 500 point page shown 640 px wide: 1.6 px per point.
  const points = { width: 400, height: 500 };
  const mark: Mark = {
    id: 'm1',
    type: 'text',
    dataUrl: 'data:image/png;base64,AA',
    pageIndex: 1,
    x: 0.25,
    y: 0.4,
    width: 0.45,
    height: 0.12,
    page: points,
    rotation: 0,
  };

  it('go to the server in points from the top-left of 0-based pages', () => {
    expect(toWetSignatures([mark])).toEqual([
      { type: 'text', data: 'data:image/png;base64,AA', page: 1, x: 100, y: 200, width: 180, height: 60 },
    ]);
  });

  it.each([90, 180, 270] as const)(
    'on a page turned %i° go to the server where the page viewport puts them',
    (rotation) => {
      const viewport = new EnginePageViewport({ viewBox: [0, 0, 400, 500], scale: 1.6, rotation });
      const shown = toPixels(mark, viewport);
      const corners = [
        viewport.convertToPdfPoint(shown.left, shown.top),
        viewport.convertToPdfPoint(shown.left + shown.width, shown.top + shown.height),
      ] as Array<[number, number]>;
      const xs = corners.map(([x]) => x);
      const ys = corners.map(([, y]) => y);
      const [sent] = toWetSignatures([{ ...mark, rotation }]);
      const expected = {
        x: Math.min(...xs),
        y: 500 - Math.max(...ys),
        width: Math.max(...xs) - Math.min(...xs),
        height: Math.max(...ys) - Math.min(...ys),
      };
      for (const key of ['x', 'y', 'width', 'height'] as const)
        expect(sent![key]).toBeCloseTo(expected[key], 9);
    },
  );

  it.each([0, 90, 180, 270] as const)('come back where they were shown on a page turned %i°', (rotation) => {
    const shown = shownOnTurnedPage(onPageAxes(mark, rotation), rotation);
    for (const key of ['x', 'y', 'width', 'height'] as const) expect(shown[key]).toBeCloseTo(mark[key], 12);
  });
});

describe('signature boxes', () => {
  const page = { width: 640, height: 800 };
  const zoomed = { width: 1280, height: 1600 };
  /** The box in whole-ish pixels, for readable expectations. */
  const px = (box: FractionBox, on = page) =>
    Object.fromEntries(
      Object.entries(toPixels(box, on)).map(([key, value]) => [key, Math.round(value * 1e6) / 1e6]),
    );
  const box = toFractions({ left: 100, top: 100, width: 150, height: 75 }, page);

  it.each([
    ['the page as shown', page, { left: 100, top: 100, width: 150, height: 75 }],
    ['the page zoomed to 200 %', zoomed, { left: 200, top: 200, width: 300, height: 150 }],
    ['the page zoomed to 50 %', { width: 320, height: 400 }, { left: 50, top: 50, width: 75, height: 37.5 }],
  ])('keep their place as fractions of %s', (_name, on, expected) => {
    expect(px(box, on)).toEqual(expected);
    const back = toFractions(toPixels(box, on), on);
    for (const key of ['x', 'y', 'width', 'height'] as const) expect(back[key]).toBeCloseTo(box[key], 12);
  });

  it.each([
    ['centred on the click', 320, 400, page, { left: 245, top: 362.5, width: 150, height: 75 }],
    ['inside the page near its top-left corner', 10, 5, page, { left: 0, top: 0, width: 150, height: 75 }],
    [
      'inside the page near its bottom-right corner',
      639,
      799,
      page,
      { left: 490, top: 725, width: 150, height: 75 },
    ],
    [
      'as large as the page when it is smaller',
      40,
      20,
      { width: 100, height: 50 },
      { left: 0, top: 0, width: 100, height: 50 },
    ],
  ])('are placed 150 × 75 px %s', (_name, x, y, on, expected) => {
    expect(px(placedBox(x, y, on), on)).toEqual(expected);
  });

  it.each([
    ['within the page', 20, -50, { left: 120, top: 50 }],
    ['past the left and top edges', -500, -500, { left: 0, top: 0 }],
    ['past the right and bottom edges', 900, 900, { left: 490, top: 725 }],
  ])('are dragged %s and stay whole on it', (_name, dx, dy, expected) => {
    expect(px(movedBox(box, dx, dy, page))).toEqual({ ...expected, width: 150, height: 75 });
  });

  it('keep a box wider than its page at the left edge when dragged', () => {
    const wide = toFractions({ left: 0, top: 0, width: 700, height: 75 }, page);
    expect(px(movedBox(wide, 30, 0, page)).left).toBe(0);
  });

  // The box spans 100–250 across and 100–175 down; the corner opposite the dragged one stays.
  it.each([
    ['se', 50, 25, { left: 100, top: 100, width: 200, height: 100 }],
    ['se', -200, -200, { left: 100, top: 100, width: 50, height: 25 }],
    ['se', 1000, 1000, { left: 100, top: 100, width: 540, height: 700 }],
    ['nw', -50, -25, { left: 50, top: 75, width: 200, height: 100 }],
    ['nw', 200, 200, { left: 200, top: 150, width: 50, height: 25 }],
    ['nw', -1000, -1000, { left: 0, top: 0, width: 250, height: 175 }],
    ['ne', 30, -30, { left: 100, top: 70, width: 180, height: 105 }],
    ['ne', -200, 200, { left: 100, top: 150, width: 50, height: 25 }],
    ['sw', -30, 30, { left: 70, top: 100, width: 180, height: 105 }],
    ['sw', 200, -200, { left: 200, top: 100, width: 50, height: 25 }],
  ] as const)(
    'resize from the %s corner by (%i, %i) px within 50 × 25 px and the page',
    (corner, dx, dy, expected) => {
      expect(px(resizedBox(box, corner, dx, dy, page))).toEqual(expected);
    },
  );

  it('keep the smallest size in screen pixels at any zoom', () => {
    expect(px(resizedBox(box, 'se', -1000, -1000, zoomed), zoomed)).toEqual({
      left: 200,
      top: 200,
      width: 50,
      height: 25,
    });
  });

  it('grow back to the smallest size when shown smaller after zooming out', () => {
    const small = toFractions({ left: 610, top: 10, width: 20, height: 10 }, page);
    expect(px(resizedBox(small, 'se', 1, 1, page))).toEqual({ left: 590, top: 10, width: 50, height: 25 });
    expect(px(resizedBox(small, 'nw', 1, 1, page))).toEqual({ left: 580, top: 0, width: 50, height: 25 });
  });
});

describe("the participants' marks on my session", () => {
  const wet = WET_MARK;

  it('draws each participant in a colour of their own, the first in the default one', () => {
    const marks = participantMarks({
      sessionId: 's',
      documentName: 'd.pdf',
      participants: [
        {
          id: 7,
          username: 'bob',
          displayName: 'Bob Byron',
          status: 'SIGNED',
          wetSignatures: [wet, { ...wet, page: 1 }],
        },
        { id: 8, username: 'cy', status: 'SIGNED', wetSignatures: [wet] },
        { id: 9, username: 'dee', status: 'NOTIFIED' },
      ],
    });
    expect(marks.map((mark) => [mark.participantId, mark.pageIndex, mark.colour, mark.label])).toEqual([
      ['7', 0, 'rgb(0, 122, 204)', 'Bob Byron'],
      ['7', 1, 'rgb(0, 122, 204)', 'Bob Byron'],
      ['8', 0, PARTICIPANT_COLOURS[1], 'cy'],
    ]);
    expect(new Set(marks.map((mark) => mark.id)).size).toBe(3);
  });

  it.each([
    ['a page that is not a whole number', { page: 0.5 }],
    ['a negative page', { page: -1 }],
    ['a size that is not a number', { width: '150' }],
    ['an empty box', { height: 0 }],
    ['a position that is not finite', { x: Number.NaN }],
  ])('leaves out a mark with %s', (_name, change) => {
    const participants = [
      { id: 1, status: 'SIGNED' as const, wetSignatures: [{ ...wet, ...change }, null, 'x'] },
    ];
    expect(participantMarks({ sessionId: 's', documentName: 'd', participants })).toEqual([]);
  });

  it.each([
    ['an address on the network', 'https://tracker.example/pixel.png'],
    ['a script address', 'javascript:alert(1)'],
    ['an SVG image', 'data:image/svg+xml;base64,PHN2Zz4='],
  ])('draws the box of a mark whose image is %s without loading it', (_name, data) => {
    const participants = [{ id: 1, status: 'SIGNED' as const, wetSignatures: [{ ...wet, data }] }];
    const [mark] = participantMarks({ sessionId: 's', documentName: 'd', participants });
    expect(mark).toMatchObject({ imageSrc: null, x: 10, width: 150 });
  });
});

describe('finalizing', () => {
  it.each([
    [[], false],
    [[{ id: 1, status: 'DECLINED' as const }], false],
    [
      [
        { id: 1, status: 'PENDING' as const },
        { id: 2, status: 'SIGNED' as const },
      ],
      true,
    ],
  ])('with participants %j may finalize: %s', (participants, expected) => {
    expect(canFinalize({ sessionId: 's', documentName: 'x', participants })).toBe(expected);
  });

  it.each([
    [[], false],
    [
      [
        { id: 1, status: 'SIGNED' as const },
        { id: 2, status: 'DECLINED' as const },
      ],
      false,
    ],
    [
      [
        { id: 1, status: 'SIGNED' as const },
        { id: 2, status: 'SIGNED' as const },
      ],
      true,
    ],
  ])('with participants %j everyone has signed: %s', (participants, expected) => {
    expect(everyoneSigned({ sessionId: 's', documentName: 'x', participants })).toBe(expected);
  });

  it.each([
    ['lease.pdf', null, 'lease_signed.pdf'],
    ['contract.v2.pdf', null, 'contract.v2_signed.pdf'],
    ['notes', null, 'notes_signed.pdf'],
    ['lease.pdf', 'server-name.pdf', 'server-name.pdf'],
  ])('names the signed PDF of %s (%s) %s', (document, disposition, expected) => {
    expect(signedFileName(document, disposition)).toBe(expected);
  });
});

describe('the view a navigation to the workspace asks for', () => {
  it.each([
    [{ create: true }, { kind: 'create' }],
    [{ sessionId: 's7' }, { kind: 'detail', sessionId: 's7' }],
    [{ sessionId: '' }, { kind: 'list' }],
    [undefined, { kind: 'list' }],
    [null, { kind: 'list' }],
  ])('%j opens %j', (state, expected) => {
    expect(viewAsked(state)).toEqual(expected);
  });
});

describe('the file a new request sends', () => {
  const files = [{ id: 'a' }, { id: 'b' }];
  it.each([
    [files, ['b'], 'b'],
    [[{ id: 'a' }], [], 'a'],
    [[{ id: 'a' }], ['a'], 'a'],
    [files, [], undefined],
    [files, ['a', 'b'], undefined],
    [[], [], undefined],
  ])('of %j with %j selected is %s', (workbench, selected, expected) => {
    expect(requestTarget(workbench, selected)?.id).toBe(expected);
  });
});

describe('users to invite', () => {
  const users = [
    { userId: 1, username: 'ada', displayName: 'Ada Lovelace', teamName: 'Research' },
    { userId: 2, username: 'bob', displayName: 'bob', teamName: null },
    { userId: 3, username: 'svc', teamName: 'internal' },
    { userId: 4, username: 'cy', displayName: 'Cy', teamName: 'Research' },
  ];

  it('groups by team, hides "internal" and puts the rest under "No Team"', () => {
    expect(
      usersByTeam(users, 'No Team').map((group) => [group.team, group.users.map((user) => user.username)]),
    ).toEqual([
      ['Research', ['ada', 'cy']],
      ['No Team', ['bob']],
    ]);
  });

  it.each([
    [users[0]!, 'Ada Lovelace (@ada)'],
    [users[1]!, 'bob'],
    [users[2]!, 'svc'],
  ])('labels %o as %s', (user, expected) => {
    expect(userLabel(user)).toBe(expected);
  });
});

describe('the create form’s appearance', () => {
  it.each([
    [
      { showSignature: false, pageNumber: 3, reason: 'r', showLogo: true, includeSummaryPage: true },
      { showSignature: false, includeSummaryPage: true },
    ],
    [
      { showSignature: true, pageNumber: 3, reason: ' ', location: 'Oslo', showLogo: false },
      { showSignature: true, pageNumber: 3, location: 'Oslo', showLogo: false },
    ],
  ])('sends the visible-signature fields only when the signature shows (%#)', (appearance, metadata) => {
    expect(workflowMetadata(chosenAppearance(appearance))).toEqual(metadata);
  });
});

describe('adding participants', () => {
  it.each([
    [
      ['7', 'x9'],
      '  ',
      [
        { userId: 7, sendNotification: true },
        { userId: 'x9', sendNotification: true },
      ],
    ],
    [[3], ' Witness ', [{ userId: 3, defaultReason: 'Witness', sendNotification: true }]],
  ])('%j with reason %j', (ids, reason, body) => expect(participantsBody(ids, reason)).toEqual(body));
});

describe('an uploaded certificate', () => {
  const key = new File(['k'], 'k.pem');
  const cert = new File(['c'], 'c.pem');
  const store = new File(['p'], 'me.p12');
  it.each<[UploadedCertificate, boolean, Array<[string, string]>]>([
    [
      { kind: 'upload', format: 'PKCS12', p12File: store, password: 'pw' },
      true,
      [
        ['password', 'pw'],
        ['certType', 'P12'],
        ['p12File', 'file:me.p12'],
      ],
    ],
    [
      { kind: 'upload', format: 'PFX', p12File: store },
      true,
      [
        ['password', ''],
        ['certType', 'P12'],
        ['p12File', 'file:me.p12'],
      ],
    ],
    [
      { kind: 'upload', format: 'PEM', privateKeyFile: key, certFile: cert },
      true,
      [
        ['password', ''],
        ['certType', 'PEM'],
        ['privateKeyFile', 'file:k.pem'],
        ['certFile', 'file:c.pem'],
      ],
    ],
    [{ kind: 'upload', format: 'PEM', privateKeyFile: key }, false, []],
    [{ kind: 'upload', format: 'JKS' }, false, []],
  ])('is checked as the server names its type (%#)', (certificate, complete, form) => {
    expect(hasCertificateFiles(certificate)).toBe(complete);
    if (complete) expect(parts(certificateCheckForm(certificate))).toEqual(form);
  });

  it('is checked 600 ms after its last change, and an older answer is dropped', async () => {
    vi.useFakeTimers();
    try {
      const answers: Array<(verdict: CertificateVerdict) => void> = [];
      const asked: string[] = [];
      const states: CheckState[] = [];
      const check = createCertificateCheck(
        (value: string) => {
          asked.push(value);
          return new Promise<CertificateVerdict>((resolve) => answers.push(resolve));
        },
        (state) => states.push(state),
      );
      check.changed('a');
      await vi.advanceTimersByTimeAsync(599);
      check.changed('ab');
      await vi.advanceTimersByTimeAsync(599);
      expect(asked).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
      expect(asked).toEqual(['ab']);
      check.changed('abc');
      await vi.advanceTimersByTimeAsync(600);
      answers[0]!({ valid: true, notAfter: 'old' });
      answers[1]!({ valid: false, error: 'Invalid password' });
      await vi.advanceTimersByTimeAsync(0);
      expect(asked).toEqual(['ab', 'abc']);
      expect(states.filter((state) => state.kind === 'done')).toEqual([
        { kind: 'done', verdict: { valid: false, error: 'Invalid password' } },
      ]);
      check.changed(null);
      expect(states.at(-1)).toEqual({ kind: 'idle' });
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the signed-in user among the listed ones', () => {
  const ada = { userId: 1, username: 'ada', displayName: 'Ada Lovelace' };
  it.each([
    ['ada', true],
    ['1', true],
    ['Ada Lovelace', false],
    ['2', false],
    [null, false],
  ])('subject %j is ada: %s', (subject, expected) => expect(isCurrentUser(ada, subject)).toBe(expected));
});
