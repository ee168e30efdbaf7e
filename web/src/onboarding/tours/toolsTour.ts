import { translate } from '../../i18n/translate';

/** What a step asks the application to do before it shows, so the highlighted thing exists. */
export type TourAction =
  | 'openCrop'
  | 'openFileDialog'
  | 'loadSample'
  | 'setCropArea'
  | 'runTool'
  | 'showFileCards'
  | 'openToursBlock';

export interface TourStep {
  /** The value of the `data-tour` attribute of the element the step highlights. */
  target: string;
  /** A selector for when the element belongs to a part that carries no tour marks. */
  fallback?: string;
  title: () => string;
  body: () => string;
  before?: TourAction;
}

/** The crop area the tour sets on the sample's page, in points. */
export const TOUR_CROP_AREA = { x: 80, y: 435, width: 440, height: 170 } as const;

export const SAMPLE_PATH = 'samples/Sample.pdf';
export const SAMPLE_NAME = 'Sample.pdf';

export const TOOLS_TOUR: readonly TourStep[] = [
  {
    target: 'tool-picker',
    title: () => translate('onboarding.tools.picker.title', 'Pick a tool'),
    body: () =>
      translate(
        'onboarding.tools.picker.body',
        'Every tool is listed here. Search, star your favorites, or browse the groups.',
      ),
  },
  {
    target: 'tool-button-crop',
    title: () => translate('onboarding.tools.cropButton.title', 'Crop'),
    body: () =>
      translate('onboarding.tools.cropButton.body', 'We will crop a page. A click on a tool opens it.'),
  },
  {
    target: 'tool-panel',
    before: 'openCrop',
    title: () => translate('onboarding.tools.panel.title', 'The tool panel'),
    body: () =>
      translate(
        'onboarding.tools.panel.body',
        'A tool walks you through its steps: the files, the settings, and the run.',
      ),
  },
  {
    target: 'file-dialog',
    fallback: '[role="dialog"]',
    before: 'openFileDialog',
    title: () => translate('onboarding.tools.fileDialog.title', 'Add files'),
    body: () =>
      translate(
        'onboarding.tools.fileDialog.body',
        'Open files from your computer or from the files you used before. We will add a sample.',
      ),
  },
  {
    target: 'file-sidebar',
    before: 'loadSample',
    title: () => translate('onboarding.tools.activeFiles.title', 'Your active files'),
    body: () =>
      translate(
        'onboarding.tools.activeFiles.body',
        'Sample.pdf is open now. Tools work on the files selected here.',
      ),
  },
  {
    target: 'tool-files-step',
    title: () => translate('onboarding.tools.filesStep.title', 'Files for the tool'),
    body: () =>
      translate('onboarding.tools.filesStep.body', 'The tool tells you which files it will work on.'),
  },
  {
    target: 'tool-settings',
    title: () => translate('onboarding.tools.settings.title', 'Settings'),
    body: () =>
      translate('onboarding.tools.settings.body', 'Each tool has its own settings, with sensible defaults.'),
  },
  {
    target: 'tool-settings',
    before: 'setCropArea',
    title: () => translate('onboarding.tools.cropArea.title', 'The crop area'),
    body: () =>
      translate(
        'onboarding.tools.cropArea.body',
        'Draw the area on the page or type its numbers. We have set one around the box on the sample.',
      ),
  },
  {
    target: 'tool-run',
    title: () => translate('onboarding.tools.run.title', 'Run the tool'),
    body: () => translate('onboarding.tools.run.body', 'One click sends the file to be processed.'),
  },
  {
    target: 'tool-review',
    before: 'runTool',
    title: () => translate('onboarding.tools.review.title', 'Review the result'),
    body: () =>
      translate(
        'onboarding.tools.review.body',
        'The result replaces the file as a new version. Download it, or undo to get the original back.',
      ),
  },
  {
    target: 'file-card',
    fallback: '[data-file-card]',
    before: 'showFileCards',
    title: () => translate('onboarding.tools.pin.title', 'Keep a file'),
    body: () =>
      translate(
        'onboarding.tools.pin.body',
        'A file replaced by a tool run can be kept: choose "Pin File" in its card menu, and runs add their results beside it.',
      ),
  },
  {
    target: 'search-box',
    title: () => translate('onboarding.tools.search.title', 'Search everything'),
    body: () =>
      translate(
        'onboarding.tools.search.body',
        'Find tools, open files and settings from here, or with Ctrl+K.',
      ),
  },
  {
    target: 'rail-footer',
    title: () => translate('onboarding.tools.settingsEntry.title', 'Help and settings'),
    body: () =>
      translate(
        'onboarding.tools.settingsEntry.body',
        'The manual is here, and the settings: theme, language, defaults and keyboard shortcuts.',
      ),
  },
  {
    target: 'tours-block',
    before: 'openToursBlock',
    title: () => translate('onboarding.tools.again.title', 'Take the tour again'),
    body: () =>
      translate(
        'onboarding.tools.again.body',
        'The tours wait here. When the tour ends, your own files come back.',
      ),
  },
];
