import { Select, Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { SPELLCHECK_LANGUAGES, useSpellCheck, writeSpellCheck } from './spellCheck';

/** Whether run boxes check spelling while typed into, and in which language. */
export function SpellCheckSettings() {
  const { t } = useTranslation();
  const preference = useSpellCheck();
  return (
    <>
      <Switch
        size="xs"
        label={t('pdfTextEditor.spelling.enabled', 'Check spelling as you type')}
        checked={preference.enabled}
        onChange={(event) => writeSpellCheck({ ...preference, enabled: event.currentTarget.checked })}
      />
      <Select
        size="xs"
        label={t('pdfTextEditor.spelling.language', 'Dictionary language')}
        disabled={!preference.enabled}
        value={preference.lang}
        allowDeselect={false}
        data={[
          { value: 'auto', label: t('pdfTextEditor.spelling.automatic', 'Automatic') },
          ...SPELLCHECK_LANGUAGES.map((language) => ({ value: language, label: language })),
        ]}
        onChange={(lang) => lang && writeSpellCheck({ ...preference, lang })}
      />
    </>
  );
}
