import { Group, Radio, Select, Stack, Switch, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { LanguageMenu } from '../i18n/LanguageMenu';
import { useAppConfig } from '../server/AppConfigProvider';
import type { Preferences, ThemeMode } from '../ui/preferences/preferences';
import { usePreferences } from '../ui/preferences/PreferencesProvider';
import { useTheme } from '../ui/preferences/ThemeProvider';
import { AutoUnzipLimitField } from './AutoUnzipLimitField';
import { SettingsBlock } from './SettingsBlock';
import { shortcutsBlockSlot } from './settingsSlots';
import { SoftwareUpdates } from './SoftwareUpdates';

/** A row of radio choices; stores the choice at once. */
function ChoiceGroup({
  label,
  value,
  onChange,
  data,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  data: Array<{ value: string; label: string }>;
}) {
  return (
    <Radio.Group value={value} onChange={onChange} aria-label={label}>
      <Group gap="md">
        {data.map((choice) => (
          <Radio key={choice.value} value={choice.value} label={choice.label} />
        ))}
      </Group>
    </Radio.Group>
  );
}

export function shortcutsOpenFor(anchor: string): boolean {
  return anchor === 'hotkeys' || anchor.startsWith('setting-hotkeys');
}

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <Group justify="space-between" wrap="wrap" gap="xs">
      <Text>{label}</Text>
      {children}
    </Group>
  );
}

export function GeneralSection({ anchor }: { anchor: string }) {
  const { t } = useTranslation();
  const { preferences, updatePreference } = usePreferences();
  const { themeMode, setTheme } = useTheme();
  const { config } = useAppConfig();
  const Shortcuts = shortcutsBlockSlot.use();
  const appVersion = typeof config?.appVersion === 'string' ? config.appVersion : null;

  const zoomChoices: Array<{ value: Preferences['defaultViewerZoom']; label: string }> = [
    { value: 'auto', label: t('settings.general.zoom.auto', 'Auto') },
    { value: 'fitWidth', label: t('settings.general.zoom.fitWidth', 'Fit width') },
    { value: 'fitPage', label: t('settings.general.zoom.fitPage', 'Fit page') },
    ...(['50', '75', '100', '125', '150', '200'] as const).map((value) => ({ value, label: `${value} %` })),
  ];

  return (
    <Stack gap="md">
      <SettingsBlock id="appearance" title={t('settings.general.appearance', 'Appearance')}>
        <Row label={t('settings.general.themeLabel', 'Theme')}>
          <ChoiceGroup
            label={t('settings.general.themeLabel', 'Theme')}
            value={themeMode}
            onChange={(value) => setTheme(value as ThemeMode)}
            data={[
              { value: 'light', label: t('settings.general.theme.light', 'Light') },
              { value: 'dark', label: t('settings.general.theme.dark', 'Dark') },
              { value: 'system', label: t('settings.general.theme.system', 'System') },
            ]}
          />
        </Row>
        <Row label={t('settings.general.language', 'Language')}>
          <LanguageMenu />
        </Row>
      </SettingsBlock>

      <SettingsBlock id="editor-defaults" title={t('settings.general.editorDefaults', 'Editor defaults')}>
        <Row label={t('settings.general.defaultToolPanelMode', 'Default tool picker mode')}>
          <ChoiceGroup
            label={t('settings.general.defaultToolPanelMode', 'Default tool picker mode')}
            value={preferences.defaultToolPanelMode}
            onChange={(value) =>
              updatePreference('defaultToolPanelMode', value as Preferences['defaultToolPanelMode'])
            }
            data={[
              { value: 'sidebar', label: t('settings.general.mode.sidebar', 'Sidebar') },
              { value: 'fullscreen', label: t('settings.general.mode.fullscreen', 'Fullscreen') },
            ]}
          />
        </Row>
        <Row label={t('settings.general.defaultStartupView', 'Default view on launch')}>
          <ChoiceGroup
            label={t('settings.general.defaultStartupView', 'Default view on launch')}
            value={preferences.defaultStartupView}
            onChange={(value) =>
              updatePreference('defaultStartupView', value as Preferences['defaultStartupView'])
            }
            data={[
              { value: 'tools', label: t('settings.general.startup.tools', 'Tools') },
              { value: 'read', label: t('settings.general.startup.read', 'Reader') },
              { value: 'automate', label: t('settings.general.startup.automate', 'Automate') },
            ]}
          />
        </Row>
        <Row label={t('settings.general.defaultViewerZoom', 'Default reader zoom')}>
          <Select
            aria-label={t('settings.general.defaultViewerZoom', 'Default reader zoom')}
            data={zoomChoices}
            value={preferences.defaultViewerZoom}
            allowDeselect={false}
            onChange={(value) =>
              value && updatePreference('defaultViewerZoom', value as Preferences['defaultViewerZoom'])
            }
            maw={160}
          />
        </Row>
        <Switch
          label={t('settings.general.hideUnavailableTools', 'Hide unavailable tools')}
          checked={preferences.hideUnavailableTools}
          onChange={(event) => updatePreference('hideUnavailableTools', event.currentTarget.checked)}
        />
        <Switch
          label={t('settings.general.hideUnavailableConversions', 'Hide unavailable conversions')}
          checked={preferences.hideUnavailableConversions}
          onChange={(event) => updatePreference('hideUnavailableConversions', event.currentTarget.checked)}
        />
      </SettingsBlock>

      <SettingsBlock id="downloads" title={t('settings.general.downloads', 'Downloads')}>
        <Switch
          label={t('settings.general.unpackZipResults', 'Unpack ZIP files that tools return')}
          checked={preferences.autoUnzip}
          onChange={(event) => updatePreference('autoUnzip', event.currentTarget.checked)}
        />
        <AutoUnzipLimitField
          value={preferences.autoUnzipFileLimit}
          disabled={!preferences.autoUnzip}
          onCommit={(limit) => updatePreference('autoUnzipFileLimit', limit)}
        />
      </SettingsBlock>

      {appVersion && (
        <SettingsBlock id="updates" title={t('settings.general.updates', 'Software Updates')}>
          <SoftwareUpdates appVersion={appVersion} />
        </SettingsBlock>
      )}

      <SettingsBlock
        id="hotkeys"
        title={t('settings.general.hotkeys', 'Keyboard Shortcuts')}
        collapsible
        initiallyOpen={shortcutsOpenFor(anchor)}
      >
        {Shortcuts ? (
          <Shortcuts />
        ) : (
          <Text c="dimmed">
            {t('settings.general.hotkeysUnavailable', 'No tools with shortcuts in this build.')}
          </Text>
        )}
      </SettingsBlock>
    </Stack>
  );
}
