// The form's fill controls laid over one page: each widget gets an input of its
// field's kind; every change goes to the form context, never into the page itself.
import { memo, useCallback, useEffect, useRef, type CSSProperties, type KeyboardEvent } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import {
  useFieldValue,
  useFormFill,
  useFormValueAccess,
  type FormFieldRecord,
  type WidgetRecord,
} from '../../forms';
import { useViewer } from '../context/ViewerProvider';
import {
  actionDescription,
  buttonLabel,
  fontSizePx,
  isChecked,
  radioLabel,
  radioValue,
  toggledValue,
} from './fieldRules';
import { ButtonAppearanceLayer, useButtonAppearancesOf } from './ButtonAppearanceLayer';
import { DesignerLayer } from './DesignerLayer';
import { widgetScreenBox } from './pageGeometry';
import { SignatureFieldLayer, useSignaturesOf } from './SignatureFieldLayer';
import { useFormActions } from './useFormActions';

function widgetBox(viewport: PageViewport, widget: WidgetRecord) {
  const { x, y, width, height } = widgetScreenBox(viewport, widget);
  return { left: x, top: y, width, height };
}

const stop = (event: { stopPropagation(): void }) => event.stopPropagation();

/**
 * One widget's control. It reads the form only through its props and its own value, so
 * a change of the active field, a validation message or a keystroke redraws the
 * controls it concerns, not every control of the page.
 */
const FieldControl = memo(function FieldControl({
  field,
  widget,
  widgetIndex,
  viewport,
  disabled,
  active,
  error,
  onActivate,
  onButton,
}: {
  field: FormFieldRecord;
  widget: WidgetRecord;
  widgetIndex: number;
  viewport: PageViewport;
  disabled: boolean;
  active: boolean;
  error: string | null;
  onActivate: (name: string) => void;
  /** `byUser`: a real click or key press of the user pressed it, not a page script. */
  onButton: (field: FormFieldRecord, byUser: boolean) => void;
}) {
  const { setValue } = useFormValueAccess();
  const value = useFieldValue(field.name);
  const box = widgetBox(viewport, widget);
  const scale = viewport.scale;
  const style: CSSProperties = {
    ...box,
    position: 'absolute',
    fontSize: fontSizePx(field, widget, scale),
    padding: Math.max(2, 4 * scale),
    border: `1px solid ${error ? '#f44336' : active ? '#2196F3' : 'rgba(33, 150, 243, 0.4)'}`,
    background: error ? '#FFEBEE' : active ? '#E3F2FD' : 'transparent',
    boxShadow: active && !error ? '0 0 0 2px rgba(33, 150, 243, 0.35)' : undefined,
  };
  const title = error ?? field.tooltip ?? field.label;
  const common = {
    className: 'vq-form-control',
    'data-field-name': field.name,
    title,
    disabled: disabled || field.readOnly,
    onFocus: () => onActivate(field.name),
    onPointerDown: stop,
    onKeyDown: stop,
  };
  const set = (next: string) => setValue(field.name, next);

  switch (field.type) {
    case 'signature':
      return null;
    case 'checkbox': {
      const checked = isChecked(value, widget.exportValue);
      return (
        <button
          type="button"
          {...common}
          role="checkbox"
          aria-checked={checked}
          aria-label={field.label}
          style={{ ...style, padding: 0, display: 'grid', placeItems: 'center' }}
          onClick={() => set(toggledValue(value, widget.exportValue))}
        >
          {checked ? '✓' : ''}
        </button>
      );
    }
    case 'radio': {
      const own = radioValue(field, widget);
      return (
        <label {...common} style={{ ...style, padding: 0, display: 'flex', alignItems: 'center', gap: 4 }}>
          <input
            type="radio"
            name={`vq-radio-${field.name}`}
            checked={value === own}
            disabled={common.disabled}
            onChange={() => set(own)}
            onFocus={common.onFocus}
          />
          <span className="vq-form-radio-label">{radioLabel(field, widgetIndex)}</span>
        </label>
      );
    }
    case 'combobox':
    case 'listbox': {
      const options = field.options ?? [];
      const chosen = field.multiSelect ? value.split(',').filter(Boolean) : value;
      return (
        <select
          {...common}
          style={style}
          multiple={field.multiSelect}
          value={chosen}
          onChange={(event) =>
            set(
              field.multiSelect
                ? [...event.currentTarget.selectedOptions].map((option) => option.value).join(',')
                : event.currentTarget.value,
            )
          }
        >
          {!field.multiSelect && <option value="">— select —</option>}
          {options.map((option, index) => (
            <option key={option} value={option}>
              {field.displayOptions?.[index] ?? option}
            </option>
          ))}
        </select>
      );
    }
    case 'button': {
      const description = actionDescription(field.buttonAction);
      const label = buttonLabel(field);
      return (
        <div
          {...common}
          role="button"
          tabIndex={0}
          aria-label={label}
          title={description ? `${label} (${description})` : label}
          style={{ ...box, position: 'absolute', cursor: 'pointer' }}
          onClick={(event) => !common.disabled && onButton(field, event.nativeEvent.isTrusted)}
          onKeyDown={(event: KeyboardEvent) => {
            event.stopPropagation();
            if (event.key === 'Enter' || event.key === ' ') {
              event.preventDefault();
              if (!common.disabled) onButton(field, event.nativeEvent.isTrusted);
            }
          }}
        />
      );
    }
    default:
      return field.multiline ? (
        <textarea
          {...common}
          style={{ ...style, resize: 'none' }}
          placeholder={field.label}
          value={value}
          onChange={(event) => set(event.currentTarget.value)}
        />
      ) : (
        <input
          {...common}
          type="text"
          style={style}
          placeholder={field.label}
          value={value}
          onChange={(event) => set(event.currentTarget.value)}
        />
      );
  }
});

export function FormFieldLayer({
  pageIndex,
  viewport,
  fileName,
}: {
  pageIndex: number;
  viewport: PageViewport;
  fileName: string;
}) {
  const form = useFormFill();
  const viewer = useViewer();
  const actions = useFormActions(fileName);
  // The controls keep one handler while the viewer's state (and with it the actions) changes.
  const latestActions = useRef(actions);
  latestActions.current = actions;
  const onButton = useCallback(
    (field: FormFieldRecord, byUser: boolean) => latestActions.current(field, byUser),
    [],
  );
  const { validationErrors, activeFieldName } = form.state;
  const fields = form.effectiveFieldsByPage.get(pageIndex) ?? [];
  // Fields of another file (or of none, while fields exist) are not drawn here.
  if (form.forFileId === null || form.forFileId !== viewer.flags.activeFileId) return null;
  const filling = form.mode === 'fill';
  const controls = fields.length > 0 && (
    <div className="vq-form-layer" data-page-index={pageIndex}>
      {fields.flatMap((field) =>
        field.widgets.map((widget, widgetIndex) =>
          widget.pageIndex === pageIndex && !widget.hidden ? (
            <FieldControl
              key={`${field.name}:${widgetIndex}`}
              field={field}
              widget={widget}
              widgetIndex={widgetIndex}
              viewport={viewport}
              disabled={!filling || form.saving}
              active={activeFieldName === field.name}
              error={validationErrors.get(field.name) ?? null}
              onActivate={form.setActiveField}
              onButton={onButton}
            />
          ) : null,
        ),
      )}
    </div>
  );
  return (
    <>
      <ButtonAppearanceLayer pageIndex={pageIndex} viewport={viewport} />
      {controls}
      <SignatureFieldLayer pageIndex={pageIndex} viewport={viewport} fields={fields} />
      {!filling && <DesignerLayer pageIndex={pageIndex} viewport={viewport} />}
    </>
  );
}

/** Reads the shown file's fields into the form context when the file changes. */
export function useFormFieldsOf(file: File, fileId: string | null) {
  const { fetchFields, activeProviderName } = useFormFill();
  useSignaturesOf(file, fileId);
  useButtonAppearancesOf(file, fileId);
  // A back-end switch (the Form Editor selected or left) empties the fields: read them again.
  useEffect(() => {
    if (fileId) void fetchFields(file, fileId);
  }, [file, fileId, fetchFields, activeProviderName]);
}
