import { Alert, Button, NumberInput, Select, Slider, Stack, Switch, Text, TextInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { EndpointAvailabilityMap } from '../../services/toolRegistry/types';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { tableText } from '../shared/tableText';
import {
  allowedTargets,
  endpointKeyFor,
  IMAGE_EXTENSIONS,
  isImageSource,
  isKnownSource,
  isOfficeConversion,
  SOURCE_FORMATS,
  TARGET_FORMATS,
  unknownSourceFormat,
  type FormatOption,
} from './formats';
import { ImageDescriptions } from './ImageDescriptions';
import { DEFAULT_IMAGE_OPTIONS, KINDLE_EINK_DEVICE, type ConvertParameters } from './parameters';

type Props = ToolSettingsProps<ConvertParameters>;

const GROUP_TITLES: Readonly<Record<string, string>> = {
  multipleFiles: 'Multiple Files',
  document: 'Document',
  archive: 'Archive',
  spreadsheet: 'Spreadsheet',
  presentation: 'Presentation',
  image: 'Image',
  web: 'Web',
  text: 'Text',
  email: 'Email',
  ebook: 'eBook',
  file: 'File',
};

function grouped(options: readonly FormatOption[], enabled: (value: string) => boolean, hide: boolean) {
  const groups = new Map<string, Array<{ value: string; label: string; disabled: boolean }>>();
  for (const option of options) {
    const on = enabled(option.value);
    if (!on && hide) continue;
    const title = tableText(
      `convert.formatGroups.${option.group}`,
      GROUP_TITLES[option.group] ?? option.group,
    );
    groups.set(title, [
      ...(groups.get(title) ?? []),
      { value: option.value, label: option.label, disabled: !on },
    ]);
  }
  return [...groups].map(([group, items]) => ({ group, items }));
}

export interface PairSettingsProps extends Props {
  availability: EndpointAvailabilityMap;
  hideUnavailable: boolean;
  onSourceChosen: (source: string) => void;
}

/** The source and target choice; a target is offered when the server has its conversion. */
export function PairSettings({
  parameters,
  onParameterChange,
  disabled,
  availability,
  hideUnavailable,
  onSourceChosen,
}: PairSettingsProps) {
  const { t } = useTranslation();
  const source = parameters.fromExtension;
  const pairEnabled = (from: string, to: string) => {
    const key = endpointKeyFor(from, to);
    return key !== null && availability[key]?.enabled !== false;
  };
  const sources =
    source === '' || isKnownSource(source)
      ? SOURCE_FORMATS
      : [...SOURCE_FORMATS, unknownSourceFormat(source.slice(5))];
  const targets = TARGET_FORMATS.filter((format) => allowedTargets(source).includes(format.value));
  return (
    <Stack gap="sm">
      <Select
        label={t('convert.from', 'Convert from')}
        searchable
        allowDeselect={false}
        disabled={disabled}
        value={source || null}
        data={grouped(
          sources,
          (from) => allowedTargets(from).some((to) => pairEnabled(from, to)),
          hideUnavailable,
        )}
        onChange={(value) => value && onSourceChosen(value)}
        data-testid="convert-from"
      />
      <Select
        label={t('convert.to', 'Convert to')}
        searchable
        allowDeselect={false}
        disabled={disabled || source === ''}
        value={parameters.toExtension || null}
        data={grouped(targets, (to) => pairEnabled(source, to), hideUnavailable)}
        onChange={(value) => value && onParameterChange('toExtension', value)}
        data-testid="convert-to"
      />
    </Stack>
  );
}

function ImageOptions({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const { fromExtension: source, toExtension: target, imageOptions } = parameters;
  const set = <K extends keyof typeof imageOptions>(key: K, value: (typeof imageOptions)[K]) =>
    onParameterChange('imageOptions', { ...imageOptions, [key]: value });
  const toImage = IMAGE_EXTENSIONS.includes(target);
  const fromImage = target === 'pdf' && (isImageSource(source) || source === 'svg');
  if (!toImage && !fromImage) return null;
  return (
    <Stack gap="sm">
      {source !== 'svg' && (
        <Select
          label={t('convert.colorType', 'Color type')}
          allowDeselect={false}
          disabled={disabled}
          value={imageOptions.colorType}
          data={[
            { value: 'color', label: t('convert.color', 'Color') },
            { value: 'grayscale', label: t('convert.grayscale', 'Grayscale') },
            { value: 'blackwhite', label: t('convert.blackwhite', 'Black and white') },
          ]}
          onChange={(value) => value && set('colorType', value as typeof imageOptions.colorType)}
        />
      )}
      {toImage && (
        <>
          <NumberInput
            label={t('convert.dpi', 'DPI')}
            min={72}
            max={600}
            clampBehavior="blur"
            disabled={disabled}
            value={imageOptions.dpi}
            onChange={(value) => set('dpi', Number(value) || DEFAULT_IMAGE_OPTIONS.dpi)}
          />
          <Select
            label={t('convert.output', 'Output')}
            allowDeselect={false}
            disabled={disabled}
            value={imageOptions.singleOrMultiple}
            data={[
              { value: 'multiple', label: t('convert.multiple', 'One image per page') },
              { value: 'single', label: t('convert.single', 'One big image') },
            ]}
            onChange={(value) => value && set('singleOrMultiple', value as 'single' | 'multiple')}
          />
        </>
      )}
      {fromImage && source !== 'svg' && (
        <>
          <Select
            label={t('convert.fitOption', 'Fit')}
            allowDeselect={false}
            disabled={disabled}
            value={imageOptions.fitOption}
            data={[
              { value: 'maintainAspectRatio', label: t('convert.fit.keep', 'Maintain aspect ratio') },
              { value: 'fitDocumentToPage', label: t('convert.fit.page', 'Fit document to page') },
              { value: 'fillPage', label: t('convert.fit.fill', 'Fill page') },
            ]}
            onChange={(value) => value && set('fitOption', value as typeof imageOptions.fitOption)}
          />
          <Switch
            label={t('convert.autoRotate', 'Auto rotate')}
            disabled={disabled}
            checked={imageOptions.autoRotate}
            onChange={(event) => set('autoRotate', event.currentTarget.checked)}
          />
        </>
      )}
      {fromImage && (
        <Switch
          label={t('convert.combineImages', 'Combine Images')}
          disabled={disabled}
          checked={imageOptions.combineImages}
          onChange={(event) => set('combineImages', event.currentTarget.checked)}
          data-testid="convert-combine"
        />
      )}
      <Button
        variant="subtle"
        size="compact-sm"
        onClick={() => onParameterChange('imageOptions', DEFAULT_IMAGE_OPTIONS)}
      >
        {t('convert.resetImageOptions', 'Reset image options')}
      </Button>
    </Stack>
  );
}

function PairOptions({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const { fromExtension: source, toExtension: target } = parameters;
  if (target === 'pdf' && (source === 'html' || source === 'zip')) {
    return (
      <Stack gap={4}>
        <Text size="sm">{t('convert.zoom', 'Zoom level')}</Text>
        <Slider
          min={0.1}
          max={3}
          step={0.1}
          disabled={disabled}
          value={parameters.htmlOptions.zoomLevel}
          onChange={(zoomLevel) => onParameterChange('htmlOptions', { zoomLevel })}
        />
      </Stack>
    );
  }
  if (target === 'pdf' && (source === 'eml' || source === 'msg')) {
    const email = parameters.emailOptions;
    return (
      <Stack gap="sm">
        <Switch
          label={t('convert.email.includeAttachments', 'Include attachments')}
          disabled={disabled}
          checked={email.includeAttachments}
          onChange={(event) =>
            onParameterChange('emailOptions', { ...email, includeAttachments: event.currentTarget.checked })
          }
        />
        <NumberInput
          label={t('convert.email.maxAttachmentSize', 'Largest attachment (MB)')}
          min={1}
          max={100}
          clampBehavior="strict"
          disabled={disabled}
          value={email.maxAttachmentSizeMB}
          onChange={(value) =>
            onParameterChange('emailOptions', { ...email, maxAttachmentSizeMB: Number(value) || 10 })
          }
        />
        <Switch
          label={t('convert.email.downloadHtml', 'Download the HTML instead')}
          disabled={disabled}
          checked={email.downloadHtml}
          onChange={(event) =>
            onParameterChange('emailOptions', { ...email, downloadHtml: event.currentTarget.checked })
          }
        />
        <Switch
          label={t('convert.email.includeAllRecipients', 'Include all recipients')}
          disabled={disabled}
          checked={email.includeAllRecipients}
          onChange={(event) =>
            onParameterChange('emailOptions', { ...email, includeAllRecipients: event.currentTarget.checked })
          }
        />
      </Stack>
    );
  }
  if (source === 'pdf' && target === 'pdfa') {
    return (
      <Stack gap="sm">
        <Select
          label={t('convert.pdfa.format', 'PDF/A format')}
          allowDeselect={false}
          disabled={disabled}
          value={parameters.pdfaOptions.outputFormat}
          data={[
            { value: 'pdfa-1', label: 'PDF/A-1b' },
            { value: 'pdfa-2b', label: 'PDF/A-2b' },
            { value: 'pdfa-3b', label: 'PDF/A-3b' },
            ...['pdfa-1a', 'pdfa-2a', 'pdfa-3a'].map((value) => ({
              value,
              label: t('convert.pdfa.accessible', '{{format}} (accessible)', {
                format: `PDF/A-${value.slice(5, 6)}a`,
              }),
            })),
          ]}
          onChange={(value) =>
            value && onParameterChange('pdfaOptions', { ...parameters.pdfaOptions, outputFormat: value })
          }
        />
        <Switch
          label={t('convert.pdfa.strict', 'Strict')}
          disabled={disabled}
          checked={parameters.pdfaOptions.strict}
          onChange={(event) =>
            onParameterChange('pdfaOptions', {
              ...parameters.pdfaOptions,
              strict: event.currentTarget.checked,
            })
          }
        />
      </Stack>
    );
  }
  if (source === 'pdf' && target === 'pdfua') {
    const ua = parameters.pdfUaOptions;
    return (
      <Stack gap="sm">
        <Select
          label={t('convert.pdfua.profile', 'Profile')}
          allowDeselect={false}
          disabled={disabled}
          value={ua.profile}
          data={[
            { value: 'ua1', label: 'PDF/UA-1' },
            { value: 'ua2', label: t('convert.pdfua.ua2', 'PDF/UA-2 (PDF 2.0)') },
          ]}
          onChange={(value) =>
            value && onParameterChange('pdfUaOptions', { ...ua, profile: value as 'ua1' | 'ua2' })
          }
        />
        <TextInput
          label={t('convert.pdfua.language', 'Language')}
          disabled={disabled}
          value={ua.language}
          onChange={(event) =>
            onParameterChange('pdfUaOptions', { ...ua, language: event.currentTarget.value })
          }
        />
        <Switch
          label={t('convert.pdfua.overrideLanguage', 'Override the document language')}
          disabled={disabled}
          checked={ua.overrideLanguage}
          onChange={(event) =>
            onParameterChange('pdfUaOptions', { ...ua, overrideLanguage: event.currentTarget.checked })
          }
        />
        <TextInput
          label={t('convert.pdfua.title', 'Title')}
          disabled={disabled}
          value={ua.title}
          onChange={(event) => onParameterChange('pdfUaOptions', { ...ua, title: event.currentTarget.value })}
        />
        <Switch
          label={t('convert.pdfua.embedFonts', 'Embed fonts')}
          disabled={disabled}
          checked={ua.embedFonts}
          onChange={(event) =>
            onParameterChange('pdfUaOptions', { ...ua, embedFonts: event.currentTarget.checked })
          }
        />
      </Stack>
    );
  }
  if (source === 'pdf' && (target === 'cbr' || target === 'cbz')) {
    const key = target === 'cbr' ? 'pdfToCbrOptions' : 'cbzOutputOptions';
    return (
      <NumberInput
        label={t('convert.dpi', 'DPI')}
        min={72}
        max={600}
        disabled={disabled}
        value={parameters[key].dpi}
        onChange={(value) => onParameterChange(key, { dpi: Number(value) || 150 })}
      />
    );
  }
  if (target === 'pdf' && (source === 'cbr' || source === 'cbz')) {
    const key = source === 'cbr' ? 'cbrOptions' : 'cbzOptions';
    return (
      <Switch
        label={t('convert.optimizeForEbook', 'Optimize for e-book readers')}
        disabled={disabled}
        checked={parameters[key].optimizeForEbook}
        onChange={(event) => onParameterChange(key, { optimizeForEbook: event.currentTarget.checked })}
      />
    );
  }
  if (source === 'pdf' && (target === 'epub' || target === 'azw3')) {
    const epub = parameters.epubOptions;
    return (
      <Stack gap="sm">
        <Switch
          label={t('convert.epub.detectChapters', 'Detect chapters')}
          disabled={disabled}
          checked={epub.detectChapters}
          onChange={(event) =>
            onParameterChange('epubOptions', { ...epub, detectChapters: event.currentTarget.checked })
          }
        />
        <Select
          label={t('convert.epub.targetDevice', 'Target device')}
          allowDeselect={false}
          disabled={disabled}
          value={epub.targetDevice}
          data={[
            {
              value: 'TABLET_PHONE_IMAGES',
              label: t('convert.epub.tablet', 'Tablet or phone (with images)'),
            },
            { value: KINDLE_EINK_DEVICE, label: t('convert.epub.kindle', 'Kindle e-Ink (text optimized)') },
          ]}
          onChange={(value) => value && onParameterChange('epubOptions', { ...epub, targetDevice: value })}
        />
      </Stack>
    );
  }
  if (target === 'pdf' && ['epub', 'mobi', 'azw3', 'fb2'].includes(source)) {
    const ebook = parameters.ebookOptions;
    const entries = [
      ['embedAllFonts', t('convert.ebook.embedAllFonts', 'Embed all fonts')],
      ['includeTableOfContents', t('convert.ebook.toc', 'Include a table of contents')],
      ['includePageNumbers', t('convert.ebook.pageNumbers', 'Include page numbers')],
      ['optimizeForEbook', t('convert.optimizeForEbook', 'Optimize for e-book readers')],
    ] as const;
    return (
      <Stack gap="sm">
        {entries.map(([key, label]) => (
          <Switch
            key={key}
            label={label}
            disabled={disabled}
            checked={ebook[key]}
            onChange={(event) =>
              onParameterChange('ebookOptions', { ...ebook, [key]: event.currentTarget.checked })
            }
          />
        ))}
      </Stack>
    );
  }
  return null;
}

export interface OptionsSettingsProps extends Props {
  officeDefault: boolean;
  signatureWarning: 'pdfa' | 'pdfua' | null;
  /** The one selected file whose images may be described, else null. */
  describedFile: File | null;
  /** Changes whenever the selection does, so the image list starts afresh. */
  describedRound: number;
}

/** The options of the chosen pair, the office switch when it applies and the signature warning. */
export function OptionsSettings(props: OptionsSettingsProps) {
  const { t } = useTranslation();
  const { parameters, onParameterChange, disabled, officeDefault, signatureWarning, describedFile } = props;
  const office = isOfficeConversion(parameters.fromExtension, parameters.toExtension);
  const pdfUa = parameters.fromExtension === 'pdf' && parameters.toExtension === 'pdfua';
  return (
    <Stack gap="sm">
      {signatureWarning === 'pdfa' && (
        <Alert color="yellow" data-testid="convert-signature-warning">
          {t(
            'convert.signatureWarning.pdfa',
            'The PDF contains a digital signature. This will be removed in the next step.',
          )}
        </Alert>
      )}
      {signatureWarning === 'pdfua' && (
        <Alert color="yellow" data-testid="convert-signature-warning">
          {t(
            'convert.signatureWarning.pdfua',
            'This PDF is digitally signed. Tagging rewrites the page content the signature covers, so the signature will stop verifying. Convert first, then re-sign.',
          )}
        </Alert>
      )}
      <ImageOptions {...props} />
      <PairOptions {...props} />
      {pdfUa && describedFile && (
        <ImageDescriptions
          key={props.describedRound}
          file={describedFile}
          profile={parameters.pdfUaOptions.profile}
          altText={parameters.pdfUaOptions.altText}
          disabled={disabled}
          onAltTextChange={(altText) =>
            onParameterChange('pdfUaOptions', { ...parameters.pdfUaOptions, altText })
          }
        />
      )}
      {office && (
        <Switch
          label={t('convert.tarnwellOffice', 'Use the built-in Office converter (beta)')}
          disabled={disabled}
          checked={parameters.useTarnwellOfficeConvert ?? officeDefault}
          onChange={(event) => onParameterChange('useTarnwellOfficeConvert', event.currentTarget.checked)}
        />
      )}
    </Stack>
  );
}
