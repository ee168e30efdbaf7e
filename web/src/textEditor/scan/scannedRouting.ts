import { CompositeCommand, type Command } from '../commands/command';
import { DeleteObjectCommand } from '../commands/deleteObject';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { SetColourCommand } from '../commands/setColour';
import { SetFontFamilyCommand } from '../commands/setFontFamily';
import { SetFontSizeCommand } from '../commands/setFontSize';
import { SetTextOutlineCommand } from '../commands/setTextOutline';
import type { EditorDocument } from '../model/editorDocument';
import type { PlanContext } from '../plans/planContext';
import { isScannedRun, ScannedRunCommand } from './scannedRunCommand';
import type { ScanChange } from './scannedText';

/** What a command asks of a run, as a change of scanned text; null for commands scanned runs do not take. */
function changeOf(command: Command): ScanChange | null {
  if (command instanceof MoveTextRunCommand) return { kind: 'move', dx: command.dx, dy: command.dy };
  if (command instanceof SetColourCommand) return { kind: 'colour', fill: command.nextFill };
  if (command instanceof SetFontSizeCommand) return { kind: 'size', fontSize: command.nextSize };
  if (command instanceof SetFontFamilyCommand) return { kind: 'family', family: command.nextFamily };
  if (command instanceof SetTextOutlineCommand)
    return { kind: 'outline', colour: command.nextStroke, width: command.nextWidth };
  if (command instanceof DeleteObjectCommand) return { kind: 'delete' };
  return null;
}

/**
 * A run of recognised text over a scan is part of the picture: moving, recolouring,
 * resizing, outlining, changing the face of or deleting it redraws the scan instead
 * of changing the invisible layer alone, which would show nothing or bare glyphs
 * over the picture. Other commands, and commands on other runs, pass unchanged.
 */
export function routeScannedRuns(document: EditorDocument, command: Command, context: PlanContext): Command {
  if (command instanceof CompositeCommand) {
    const members = command.members.map((member) => routeScannedRuns(document, member, context));
    return members.every((member, i) => member === command.members[i])
      ? command
      : new CompositeCommand(members);
  }
  const change = changeOf(command);
  if (!change) return command;
  const { pageIndex, runId } = command as Command & { pageIndex: number; runId: string };
  const run =
    pageIndex >= 0 && pageIndex < document.pageCount ? document.page(pageIndex).findRun(runId) : undefined;
  return run && isScannedRun(run) ? new ScannedRunCommand(context, pageIndex, runId, change) : command;
}
