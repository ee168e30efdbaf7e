// The visible marks a participant puts on a request's document before signing
// it, and the marks the participants of my session have put on its document.
import type { SignatureType } from '../../../signatures/types';
import type { Participant, SigningSession } from '../../signingItems';
import type { WetSignature } from '../requestForms';
import { DEFAULT_BOX_COLOUR, onPageAxes, type FractionBox, type Rotation } from './boxGeometry';

/** Marks are uploaded images too, so they are kept smaller than library uploads. */
export const MAX_MARK_UPLOAD_BYTES = 5 * 1024 * 1024;

export interface PageSize {
  width: number;
  height: number;
}

/** A mark on a page (0-based), its box in fractions of that page as shown. */
export interface Mark extends FractionBox {
  id: string;
  pageIndex: number;
  type: SignatureType;
  dataUrl: string;
  /** The page's own size in points (unturned), which the server's coordinates are measured in. */
  page: PageSize;
  /** How far the page is turned when shown. */
  rotation: Rotation;
}

/** The marks as the server takes them: points from the page's top-left, pages from 0. */
export function toWetSignatures(marks: readonly Mark[]): WetSignature[] {
  return marks.map((mark) => {
    const box = onPageAxes(mark, mark.rotation);
    return {
      type: mark.type,
      data: mark.dataUrl,
      page: mark.pageIndex,
      x: box.x * mark.page.width,
      y: box.y * mark.page.height,
      width: box.width * mark.page.width,
      height: box.height * mark.page.height,
    };
  });
}

/** A participant's mark as the session detail reports it, in points from the page's top-left. */
export interface ParticipantMark {
  id: string;
  participantId: string;
  pageIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Only images given inline; anything else is not loaded. */
  imageSrc: string | null;
  colour: string;
  label: string;
}

/** Each participant's marks are drawn in a colour of their own, the first in the default one. */
export const PARTICIPANT_COLOURS = [
  DEFAULT_BOX_COLOUR,
  'rgb(214, 69, 65)',
  'rgb(46, 160, 67)',
  'rgb(142, 68, 173)',
  'rgb(230, 126, 34)',
  'rgb(0, 150, 136)',
] as const;

export type SessionWithMarks = Omit<SigningSession, 'participants'> & {
  participants?: Array<Participant & { wetSignatures?: unknown }>;
};

function finite(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

function readMark(entry: unknown): Omit<ParticipantMark, 'id' | 'participantId' | 'colour' | 'label'> | null {
  if (!entry || typeof entry !== 'object') return null;
  const { page, x, y, width, height, data } = entry as Record<string, unknown>;
  if (!finite(page) || !Number.isInteger(page) || page < 0) return null;
  if (!finite(x) || !finite(y) || !finite(width) || !finite(height) || width <= 0 || height <= 0) return null;
  const inline = typeof data === 'string' && /^data:image\/(png|jpeg|gif|webp);/i.test(data);
  return { pageIndex: page, x, y, width, height, imageSrc: inline ? data : null };
}

/** Every participant's readable marks, in the participant's colour; unreadable entries are left out. */
export function participantMarks(session: SessionWithMarks): ParticipantMark[] {
  return (session.participants ?? []).flatMap((participant, index) => {
    const list = Array.isArray(participant.wetSignatures) ? participant.wetSignatures : [];
    const colour = PARTICIPANT_COLOURS[index % PARTICIPANT_COLOURS.length]!;
    const label = participant.displayName?.trim() || participant.username || String(participant.userId ?? '');
    return list.flatMap((entry, at) => {
      const mark = readMark(entry);
      if (!mark) return [];
      const participantId = String(participant.id);
      return [{ ...mark, id: `${participantId}-${at}`, participantId, colour, label }];
    });
  });
}
