import { Button, Menu, SimpleGrid, UnstyledButton } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { offeredLanguages, setUserLanguage } from './i18n';
import { languageName } from './languages';

const APPLY_DELAY_MS = 100;
/** The room the open menu keeps from the window's edges. */
export const MENU_EDGE_PX = 16;

export function menuColumns(count: number): number {
  if (count <= 4) return 2;
  if (count <= 9) return 3;
  return 4;
}

export function sortedLanguageChoices(codes: readonly string[]): Array<{ code: string; name: string }> {
  return codes
    .map((code) => ({ code, name: languageName(code) ?? code }))
    .sort((a, b) => a.name.localeCompare(b.name));
}

/**
 * Picks the interface language. The new language's file loads before the switch, and every
 * text follows it in place: the application stays as it is, with no reload and no loading page.
 */
export function LanguageMenu() {
  const { t, i18n } = useTranslation();
  // The grid's entries are plain buttons, so the menu is closed by hand once one is picked:
  // the language changes in place and nothing else would close it.
  const [opened, setOpened] = useState(false);
  const choices = sortedLanguageChoices(offeredLanguages());
  if (choices.length <= 1) return null;

  const pick = (code: string) => {
    setOpened(false);
    setTimeout(() => {
      void setUserLanguage(code).catch((error: unknown) =>
        console.warn('[i18n] could not switch the language:', error),
      );
    }, APPLY_DELAY_MS);
  };

  return (
    // Kept clear of the window's edges: the grid is wide, and right to left it opens towards the edge.
    <Menu
      opened={opened}
      onChange={setOpened}
      position="bottom-start"
      withinPortal
      middlewares={{ flip: true, shift: { padding: MENU_EDGE_PX } }}
    >
      <Menu.Target>
        <Button variant="default" data-testid="language-menu" aria-label={t('language.select', 'Language')}>
          {languageName(i18n.language) ?? i18n.language}
        </Button>
      </Menu.Target>
      <Menu.Dropdown>
        <SimpleGrid cols={menuColumns(choices.length)} spacing={4} p={4}>
          {choices.map(({ code, name }) => (
            <UnstyledButton
              key={code}
              lang={code}
              data-language={code}
              onClick={() => pick(code)}
              style={{ padding: '4px 8px', fontWeight: code === i18n.language ? 700 : 400 }}
            >
              {name}
            </UnstyledButton>
          ))}
        </SimpleGrid>
      </Menu.Dropdown>
    </Menu>
  );
}
