// Signature fields over one page: their appearance image when they have one, else a
// box that says whether the field is signed. Read-only; signing happens elsewhere.
import { Lock, PenLine } from 'lucide-react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { readFileBytes } from '../../engines';
import { useFormFill, type FormFieldRecord } from '../../forms';
import { readSignatures, type DocumentSignature } from '../../forms/backends/pdfium/readSignatures';
import { AppearanceImage } from './AppearanceImage';
import { widgetScreenBox } from './pageGeometry';
import { perFileStore, useReadOnce, useStored } from './perFileReads';
import { signatureStates, unknownFieldState } from './signatureRules';

const signaturesByFile = perFileStore<DocumentSignature[]>();

/** Reads the shown file's signatures once it is known to have signature fields. */
export function useSignaturesOf(file: File, fileId: string | null) {
  const { state, forFileId } = useFormFill();
  const hasSignatureFields = forFileId === fileId && state.fields.some((field) => field.type === 'signature');
  useReadOnce(
    signaturesByFile,
    fileId,
    hasSignatureFields,
    () => readFileBytes(file).then((bytes) => readSignatures(new Uint8Array(bytes))),
    'signatures',
  );
}

const GREEN = '#16a34a';
const GREY = '#6b7280';

export function SignatureFieldLayer({
  pageIndex,
  viewport,
  fields,
}: {
  pageIndex: number;
  viewport: PageViewport;
  fields: readonly FormFieldRecord[];
}) {
  const { t } = useTranslation();
  const form = useFormFill();
  const signatures = useStored(signaturesByFile, form.forFileId);
  const onPage = fields.filter((field) => field.type === 'signature');
  if (onPage.length === 0) return null;
  const states = signatureStates(form.state.fields, signatures ?? null);
  return (
    <div className="vq-form-layer" data-signature-layer={pageIndex}>
      {onPage.flatMap((field) =>
        field.widgets.map((widget, index) => {
          // A field being edited in the designer shows its outline instead.
          if (
            widget.pageIndex !== pageIndex ||
            (form.mode !== 'fill' && form.selectedFieldName === field.name)
          )
            return null;
          const box = widgetScreenBox(viewport, widget);
          const state = states.get(field.name) ?? unknownFieldState(field.name);
          const { signed, title } = state;
          const style = {
            position: 'absolute' as const,
            left: box.x,
            top: box.y,
            width: box.width,
            height: box.height,
            boxSizing: 'border-box' as const,
          };
          if (field.appearanceDataUrl)
            return (
              <AppearanceImage
                key={`${field.name}:${index}`}
                src={field.appearanceDataUrl}
                box={box}
                rotation={viewport.rotation}
                title={title}
                data-signature-field={field.name}
                data-signed={signed ? 'true' : undefined}
              />
            );
          const colour = signed ? GREEN : GREY;
          return (
            <div
              key={`${field.name}:${index}`}
              title={title}
              data-signature-field={field.name}
              data-signed={signed || undefined}
              style={{
                ...style,
                display: 'flex',
                alignItems: 'center',
                justifyContent: 'center',
                gap: 4,
                border: `${signed ? '2px solid' : '1px dashed'} ${colour}`,
                background: signed ? 'rgba(22, 163, 74, 0.08)' : 'rgba(107, 114, 128, 0.05)',
                color: colour,
                font: `${Math.max(8, Math.min(box.height * 0.35, 14))}px system-ui, sans-serif`,
                overflow: 'hidden',
              }}
            >
              {signed ? <Lock size="1em" aria-hidden /> : <PenLine size="1em" aria-hidden />}
              {signed
                ? t('viewer.formLayers.signedBadge', 'Signed')
                : t('viewer.formLayers.signatureBadge', 'Signature')}
            </div>
          );
        }),
      )}
    </div>
  );
}
