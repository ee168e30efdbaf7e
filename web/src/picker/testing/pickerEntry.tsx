// Only in the browser-test build (web/e2e/picker.html): the tool picker over a large registry.
import { mountPickerHarness } from './PickerHarness';

const root = document.getElementById('root');
if (!root) throw new Error('Root container missing in picker.html');
mountPickerHarness(root);
