// The PDF text editor's core, as the editor's store and interface use it.
export { CompositeCommand, RolledBackError, type Command } from './commands/command';
export { editorFontId, fallbackFamily, familyOfFontId } from './commands/fallbackFamily';
export { loadEditorEngine, type PdfiumEngine } from './engine/pdfiumEngine';
export { DisplayTransform, type DisplayTransformData } from './model/displayTransform';
export { EditorDocument, MAX_KEPT_BYTES, type OwnedFont } from './model/editorDocument';
export type { Matrix, Point, Rect } from './model/geometry';
export { EditorOpenError } from './model/openErrors';
export { PageModel } from './model/pageModel';
export { populate, recapturePositions, repopulate } from './model/populate';
export {
  loadDocument,
  populateAll,
  populateOnFirstView,
  type EditorLoadStore,
  type LoadableFile,
  type LoadProgress,
} from './model/progressiveLoader';
export {
  snapshotImage,
  snapshotRun,
  snapshotShape,
  summarisePage,
  type ImageSnapshot,
  type PageSummary,
  type RunSnapshot,
  type ShapeSnapshot,
} from './model/snapshot';
export {
  leafObjects,
  positionsKey,
  type AnnotationOutline,
  type Colour,
  type EditorImage,
  type EditorShape,
  type GroupingMode,
  type LineSlot,
  type RuleOrFill,
  type TagMark,
  type TextRun,
} from './model/types';
export { EditJournal } from './plans/editJournal';
export { EditTextCommand, registerScannedTextStrategy, type ScannedTextStrategy } from './plans/editText';
export type { PlanContext } from './plans/planContext';
export { ReflowWrapCommand } from './plans/reflowWrap';
export { exportDocument, type ExportRepairs, type ExportResult } from './save/exportDocument';
export { editedFileName } from './save/filename';
export { SaveError } from './save/saveErrors';
export { serialize } from './save/serialize';
export type { CharcodeEvent, CharcodeOutcome } from './writer/charcodeEvents';
export { DeviceFonts, UnicodeFallbackFont, type DeviceFamily } from './writer/fallbackFonts';
export { measure } from './writer/measure';
export { lineOrigins, pageRotation, runRotation, type Rotation } from './writer/runGeometry';
export { sanitiseLatin1 } from './writer/sanitise';
export { toStandard14, STANDARD_14 } from './writer/standard14';
export { activeStrategy, CHARCODE_STRATEGIES, type CharcodeStrategy } from './writer/strategy';
export { TextWriter, type EmitRequest, type TextWriterOptions } from './writer/textWriter';
