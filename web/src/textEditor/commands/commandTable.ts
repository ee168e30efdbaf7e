import type { Rect } from '../model/geometry';
import type { Colour } from '../model/types';
import { EditTextCommand } from '../plans/editText';
import type { PlanContext } from '../plans/planContext';
import { ReflowWrapCommand } from '../plans/reflowWrap';
import { AdoptTableCommand } from '../tables/adoptTable';
import type { TableColours } from '../tables/colourSampling';
import type { DetectedTable } from '../tables/detect';
import { MaterialiseTableCommand } from '../tables/materialiseTable';
import {
  FillTableCellCommand,
  InsertTableCommand,
  ModifyTableCommand,
  ResizeTableCommand,
  type TableOp,
  type TableResize,
} from '../tables/tableCommands';
import { AlignParagraphLinesCommand, type LineAlignMode } from './alignParagraphLines';
import { ChangeZOrderCommand, type ZOrderMode } from './changeZOrder';
import type { Command } from './command';
import { DeleteImageCommand } from './deleteImage';
import { DeleteObjectCommand } from './deleteObject';
import { DeleteShapeCommand } from './deleteShape';
import { DuplicateRunCommand } from './duplicateRun';
import type { Pixels } from './imageData';
import { SetImageTransformCommand, TransformImageCommand, type ImageTurn } from './imageTransform';
import { InsertImageCommand } from './insertImage';
import { InsertTextCommand } from './insertText';
import { MergeRunsCommand } from './mergeRuns';
import { MoveShapeCommand } from './moveShape';
import { MoveTextRunCommand } from './moveTextRun';
import { ReplaceImageCommand } from './replaceImage';
import { SetColourCommand } from './setColour';
import { SetFontFamilyCommand } from './setFontFamily';
import { SetFontSizeCommand } from './setFontSize';
import { SetLockCommand } from './setLock';
import { SetTextOutlineCommand } from './setTextOutline';
import { UngroupParagraphCommand } from './ungroupParagraph';

type OnPage<T> = { pageIndex: number } & T;
type RunOrImage = { runId: string } | { imageId: string };

/** The fields each command type takes, by its type name. */
export interface CommandFields {
  'edit-text': OnPage<{ runId: string; nextText: string }>;
  'move-text-run': OnPage<{ runId: string; dx: number; dy: number }>;
  'reflow-wrap': OnPage<{ runId: string; maxWidthPt: number; explicit?: boolean }>;
  'set-colour': OnPage<{ runId: string; nextFill: Colour }>;
  'set-text-outline': OnPage<{ runId: string; nextStroke: Colour | null; nextWidth: number }>;
  'set-font-family': OnPage<{ runId: string; nextFamily: string }>;
  'set-font-size': OnPage<{ runId: string; nextSize: number }>;
  'duplicate-run': OnPage<{ runId: string }>;
  'delete-object': OnPage<{ runId: string }>;
  'delete-image': OnPage<{ imageId: string }>;
  'delete-shape': OnPage<{ shapeId: string }>;
  'move-shape': OnPage<{ shapeId: string; dx: number; dy: number }>;
  'insert-text': OnPage<{ x: number; y: number; text?: string }>;
  'insert-image': OnPage<{ pixels: Pixels | null; box: Rect; jpegBytes?: Uint8Array | null }>;
  'replace-image': OnPage<{ imageId: string; pixels: Pixels | null; jpegBytes?: Uint8Array | null }>;
  'set-image-transform': OnPage<{ imageId: string; nextBounds: Rect }>;
  'transform-image': OnPage<{ imageId: string; mode: ImageTurn }>;
  'change-z-order': OnPage<{ target: RunOrImage; mode: ZOrderMode }>;
  'set-lock': OnPage<{ target: RunOrImage; locked: boolean }>;
  'align-paragraph-lines': OnPage<{ runId: string; mode: LineAlignMode }>;
  'ungroup-paragraph': OnPage<{ runId: string }>;
  'merge-runs': OnPage<{ runIds: string[] }>;
  'adopt-table': OnPage<{ detected: DetectedTable }>;
  'insert-table': OnPage<{
    x: number;
    top: number;
    width: number;
    height: number;
    rows: number;
    cols: number;
  }>;
  'modify-table': OnPage<{ tableId: string; op: TableOp; index: number }>;
  'fill-table-cell': OnPage<{ tableId: string; row: number; col: number; text: string }>;
  'resize-table': OnPage<{ tableId: string; edit: TableResize }>;
  'materialise-table': OnPage<{ tableId: string; colours: TableColours }>;
}

export type CommandType = keyof CommandFields;

type Factories = { [K in CommandType]: (context: PlanContext, fields: CommandFields[K]) => Command };

/** Every editing command of the editor, by type name: the one place a command is made from its fields. */
export const COMMAND_TABLE: Factories = {
  'edit-text': (c, f) => new EditTextCommand(c, f.pageIndex, f.runId, f.nextText),
  'move-text-run': (_, f) => new MoveTextRunCommand(f.pageIndex, f.runId, f.dx, f.dy),
  'reflow-wrap': (_, f) => new ReflowWrapCommand(f.pageIndex, f.runId, f.maxWidthPt, f.explicit ?? false),
  'set-colour': (_, f) => new SetColourCommand(f.pageIndex, f.runId, f.nextFill),
  'set-text-outline': (_, f) => new SetTextOutlineCommand(f.pageIndex, f.runId, f.nextStroke, f.nextWidth),
  'set-font-family': (c, f) => new SetFontFamilyCommand(c, f.pageIndex, f.runId, f.nextFamily),
  'set-font-size': (_, f) => new SetFontSizeCommand(f.pageIndex, f.runId, f.nextSize),
  'duplicate-run': (c, f) => new DuplicateRunCommand(c, f.pageIndex, f.runId),
  'delete-object': (_, f) => new DeleteObjectCommand(f.pageIndex, f.runId),
  'delete-image': (_, f) => new DeleteImageCommand(f.pageIndex, f.imageId),
  'delete-shape': (_, f) => new DeleteShapeCommand(f.pageIndex, f.shapeId),
  'move-shape': (_, f) => new MoveShapeCommand(f.pageIndex, f.shapeId, f.dx, f.dy),
  'insert-text': (c, f) => new InsertTextCommand(c, f.pageIndex, f.x, f.y, f.text),
  'insert-image': (_, f) => new InsertImageCommand(f.pageIndex, f.pixels, f.box, f.jpegBytes ?? null),
  'replace-image': (_, f) => new ReplaceImageCommand(f.pageIndex, f.imageId, f.pixels, f.jpegBytes ?? null),
  'set-image-transform': (_, f) => new SetImageTransformCommand(f.pageIndex, f.imageId, f.nextBounds),
  'transform-image': (_, f) => new TransformImageCommand(f.pageIndex, f.imageId, f.mode),
  'change-z-order': (_, f) => new ChangeZOrderCommand(f.pageIndex, f.target, f.mode),
  'set-lock': (_, f) => new SetLockCommand(f.pageIndex, f.target, f.locked),
  'align-paragraph-lines': (_, f) => new AlignParagraphLinesCommand(f.pageIndex, f.runId, f.mode),
  'ungroup-paragraph': (_, f) => new UngroupParagraphCommand(f.pageIndex, f.runId),
  'merge-runs': (_, f) => new MergeRunsCommand(f.pageIndex, f.runIds),
  'adopt-table': (_, f) => new AdoptTableCommand(f.pageIndex, f.detected),
  'insert-table': (_, f) =>
    new InsertTableCommand(f.pageIndex, f.x, f.top, f.width, f.height, f.rows, f.cols),
  'modify-table': (_, f) => new ModifyTableCommand(f.pageIndex, f.tableId, f.op, f.index),
  'fill-table-cell': (c, f) => new FillTableCellCommand(c, f.pageIndex, f.tableId, f.row, f.col, f.text),
  'resize-table': (_, f) => new ResizeTableCommand(f.pageIndex, f.tableId, f.edit),
  'materialise-table': (c, f) => new MaterialiseTableCommand(c, f.pageIndex, f.tableId, f.colours),
};

export function makeCommand<K extends CommandType>(
  type: K,
  context: PlanContext,
  fields: CommandFields[K],
): Command {
  return COMMAND_TABLE[type](context, fields);
}
