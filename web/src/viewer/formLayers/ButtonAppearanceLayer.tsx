// Push buttons as the file draws them. The fill controls over buttons are invisible, so
// without these pictures a button would show only what the page canvas happens to hold.
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import { readButtonAppearances, useFormFill, type ButtonAppearance, type FormFieldRecord } from '../../forms';
import { AppearanceImage } from './AppearanceImage';
import { widgetScreenBox } from './pageGeometry';
import { perFileStore, useReadOnce, useStored } from './perFileReads';

const appearancesByFile = perFileStore<ButtonAppearance[]>();

export function useButtonAppearancesOf(file: File, fileId: string | null) {
  const { state, forFileId } = useFormFill();
  const hasButtons = forFileId === fileId && state.fields.some((field) => field.type === 'button');
  useReadOnce(appearancesByFile, fileId, hasButtons, () => readButtonAppearances(file), 'button appearances');
}

/**
 * Each picture goes where its widget is now: the n-th picture of a field belongs to the
 * field's n-th widget, so a button moved in the designer takes its picture along.
 */
export function placeButtonAppearances(
  appearances: readonly ButtonAppearance[],
  fields: readonly FormFieldRecord[],
  hidden: ReadonlySet<string>,
) {
  const seen = new Map<string, number>();
  const byName = new Map(
    fields.filter((field) => field.type === 'button').map((field) => [field.name, field]),
  );
  return appearances.flatMap((appearance) => {
    const index = seen.get(appearance.name) ?? 0;
    seen.set(appearance.name, index + 1);
    const widget = byName.get(appearance.name)?.widgets[index];
    if (!widget || hidden.has(appearance.name)) return [];
    return [{ appearance, widget, key: `${appearance.name}:${index}` }];
  });
}

export function ButtonAppearanceLayer({
  pageIndex,
  viewport,
}: {
  pageIndex: number;
  viewport: PageViewport;
}) {
  const form = useFormFill();
  const appearances = useStored(appearancesByFile, form.forFileId);
  if (!appearances || appearances.length === 0) return null;
  // A field being edited in the designer shows its outline instead.
  const hidden = new Set(form.deletedFieldNames);
  if (form.mode !== 'fill' && form.selectedFieldName) hidden.add(form.selectedFieldName);
  const fields = [...form.effectiveFieldsByPage.values()].flat();
  const placed = placeButtonAppearances(appearances, fields, hidden).filter(
    ({ widget }) => widget.pageIndex === pageIndex,
  );
  if (placed.length === 0) return null;
  return (
    <div className="vq-form-layer" data-button-appearances={pageIndex}>
      {placed.map(({ appearance, widget, key }) => (
        <AppearanceImage
          key={key}
          src={appearance.dataUrl}
          box={widgetScreenBox(viewport, widget)}
          rotation={viewport.rotation}
          title={appearance.name}
          data-button-appearance={appearance.name}
        />
      ))}
    </div>
  );
}
