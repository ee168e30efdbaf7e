import { translate } from '../i18n/translate';
import type { SettingsSectionKey } from '../settings/settingsSections';

export interface SettingsSearchEntry {
  section: SettingsSectionKey;
  /** The block to scroll to; absent for the section itself. */
  anchor?: string;
  label: string;
  englishLabel: string;
  keywords: string[];
}

type Texts = [label: string, englishLabel: string];

function entry(
  section: SettingsSectionKey,
  anchor: string | undefined,
  [label, englishLabel]: Texts,
  keywords: string[],
): SettingsSearchEntry {
  return { section, ...(anchor ? { anchor } : {}), label, englishLabel, keywords };
}

/** The sections and each of their settings, translated now. */
export function settingsSearchIndex(): { sections: SettingsSearchEntry[]; settings: SettingsSearchEntry[] } {
  const general = (anchor: string | undefined, texts: Texts, keywords: string[] = []) =>
    entry('general', anchor, texts, keywords);
  const about = (anchor: string | undefined, texts: Texts, keywords: string[] = []) =>
    entry('about', anchor, texts, keywords);
  return {
    sections: [
      general(
        undefined,
        [translate('settings.general.title', 'General'), 'General'],
        ['preferences', 'options'],
      ),
      about(
        undefined,
        [translate('settings.about.title', 'About'), 'About'],
        ['legal', 'licences', 'licenses', 'version', 'help'],
      ),
    ],
    settings: [
      general(
        'appearance',
        [translate('settings.general.themeLabel', 'Theme'), 'Theme'],
        ['dark', 'light', 'colour'],
      ),
      general(
        'appearance',
        [translate('settings.general.language', 'Language'), 'Language'],
        ['translation'],
      ),
      general(
        'editor-defaults',
        [
          translate('settings.general.defaultToolPanelMode', 'Default tool picker mode'),
          'Default tool picker mode',
        ],
        ['sidebar', 'fullscreen'],
      ),
      general(
        'editor-defaults',
        [
          translate('settings.general.defaultStartupView', 'Default view on launch'),
          'Default view on launch',
        ],
        ['startup'],
      ),
      general(
        'editor-defaults',
        [translate('settings.general.defaultViewerZoom', 'Default reader zoom'), 'Default reader zoom'],
        ['zoom'],
      ),
      general('editor-defaults', [
        translate('settings.general.hideUnavailableTools', 'Hide unavailable tools'),
        'Hide unavailable tools',
      ]),
      general('editor-defaults', [
        translate('settings.general.hideUnavailableConversions', 'Hide unavailable conversions'),
        'Hide unavailable conversions',
      ]),
      general(
        'downloads',
        [
          translate('settings.general.unpackZipResults', 'Unpack ZIP files that tools return'),
          'Unpack ZIP files that tools return',
        ],
        ['zip', 'archive'],
      ),
      general(
        'downloads',
        [
          translate('settings.general.unpackZipLimit', 'Unpack only ZIP files with up to this many files'),
          'Unpack only ZIP files with up to this many files',
        ],
        ['zip'],
      ),
      general(
        'updates',
        [translate('settings.general.updates', 'Software Updates'), 'Software Updates'],
        ['version', 'upgrade'],
      ),
      general(
        'hotkeys',
        [translate('settings.general.hotkeys', 'Keyboard Shortcuts'), 'Keyboard Shortcuts'],
        ['hotkeys', 'keys'],
      ),
      about('tours', [translate('onboarding.tours.title', 'Tours'), 'Tours'], ['tour', 'guide']),
      about('legal', [translate('settings.about.legal', 'Legal'), 'Legal'], ['privacy', 'terms', 'cookie']),
      about('license', [translate('settings.about.licenseBlock', 'License'), 'License'], ['notice']),
      about(
        'frontendThirdPartyLicenses',
        [translate('settings.about.appLicenses', 'App component licenses'), 'App component licenses'],
        ['third-party'],
      ),
      about(
        'backendThirdPartyLicenses',
        [
          translate('settings.about.serverLicenses', 'PDF server component licenses'),
          'PDF server component licenses',
        ],
        ['third-party'],
      ),
    ],
  };
}
