import { Button, Select, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { familyOfFontId } from '../commands/fallbackFamily';
import { setRunsFamily } from '../commands/objectActions';
import type { RunSnapshot } from '../model/snapshot';
import { editorStore } from '../store/storeInstance';
import { withContext } from './dispatchCommand';
import { listDeviceFonts, listedFamilies, useDeviceListing } from './listedDeviceFonts';

/** The built-in faces offered, with their shown names. */
export const BUILT_IN_FAMILIES: ReadonlyArray<[string, string]> = [
  ['Helvetica', 'Helvetica'],
  ['Helvetica-Bold', 'Helvetica Bold'],
  ['Times-Roman', 'Times-Roman'],
  ['Times-Bold', 'Times-Bold'],
  ['Times-Italic', 'Times-Italic'],
  ['Courier', 'Courier'],
  ['Courier-Bold', 'Courier-Bold'],
];

const DEVICE = 'device:';

/** Chooses the font family of the selected runs: a built-in face, or a device font once listed. */
export function FontFamilyPicker({ runs }: { runs: RunSnapshot[] }) {
  const { t } = useTranslation();
  const listing = useDeviceListing();
  const families = runs.map((run) => familyOfFontId(run.fontId));
  const first = families[0] ?? '';
  const mixed = families.some((family) => family !== first);
  const builtIn = BUILT_IN_FAMILIES.map(([value, label]) => ({ value, label }));
  const deviceFamilies = (listedFamilies(listing) ?? []).map((entry) => entry.family);
  const listed = builtIn.some((item) => item.value === first) || deviceFamilies.includes(first);
  const data = [
    ...(!mixed && first && !listed
      ? [
          {
            group: t('pdfTextEditor.font.document', 'Document font'),
            items: [{ value: `document:${first}`, label: first, disabled: true }],
          },
        ]
      : []),
    { group: t('pdfTextEditor.font.builtIn', 'Built-in fonts'), items: builtIn },
    ...(deviceFamilies.length > 0
      ? [
          {
            group: t('pdfTextEditor.font.device', 'Device fonts'),
            items: deviceFamilies.map((family) => ({ value: `${DEVICE}${family}`, label: family })),
          },
        ]
      : []),
  ];
  const value = mixed
    ? null
    : deviceFamilies.includes(first)
      ? `${DEVICE}${first}`
      : listed
        ? first
        : `document:${first}`;

  const choose = async (chosen: string | null) => {
    if (!chosen || chosen.startsWith('document:')) return;
    let family = chosen;
    if (chosen.startsWith(DEVICE)) {
      family = chosen.slice(DEVICE.length);
      // The writer draws with a device font only once its bytes are loaded.
      await editorStore().writer?.deviceFonts.load(family);
    }
    withContext((context) => setRunsFamily(context, runs, family));
  };

  return (
    <Stack gap={4}>
      <Select
        size="xs"
        label={t('pdfTextEditor.font.family', 'Font family')}
        placeholder={mixed ? t('pdfTextEditor.selected.mixed', 'Mixed') : undefined}
        data={data}
        value={value}
        searchable
        nothingFoundMessage={t('pdfTextEditor.font.noMatch', 'No matching font')}
        onChange={(chosen) => void choose(chosen)}
        data-testid="text-editor-font-family"
      />
      {listing === null && (
        <Button
          size="compact-xs"
          variant="subtle"
          onClick={() => {
            const fonts = editorStore().writer?.deviceFonts;
            if (fonts) void listDeviceFonts(fonts);
          }}
        >
          {t('pdfTextEditor.font.useDevice', 'Use device fonts')}
        </Button>
      )}
      {listing === 'unavailable' && (
        <Text size="xs" c="dimmed" data-testid="text-editor-device-fonts-note">
          {t(
            'pdfTextEditor.font.unavailable',
            'Device fonts are unavailable. The built-in fonts still work.',
          )}
        </Text>
      )}
      {listing !== 'unavailable' && listing?.length === 0 && (
        <Text size="xs" c="dimmed" data-testid="text-editor-device-fonts-note">
          {t('pdfTextEditor.font.noneFound', 'No extra device fonts were found.')}
        </Text>
      )}
    </Stack>
  );
}
