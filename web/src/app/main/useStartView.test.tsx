import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

const setReaderMode = vi.fn();
const selectToolOrGo = vi.fn();
vi.mock('react-router', () => ({ useLocation: () => ({ pathname: '/' }) }));
vi.mock('../../ui/preferences/PreferencesProvider', () => ({
  usePreferences: () => ({ preferences: { defaultStartupView: 'read' } }),
}));
vi.mock('../../services/workbench/useFrameCommands', () => ({
  useFrameCommands: () => ({ selectToolOrGo }),
}));
vi.mock('../../services/toolWorkflow/ToolWorkflowProvider', () => ({
  useToolWorkflowActions: () => ({ setReaderMode }),
}));

const { useStartView } = await import('./useStartView');

function Main() {
  useStartView();
  return null;
}

describe('useStartView', () => {
  it('opens the reader at the first start only, not again when the main view mounts after the documentation', () => {
    render(<Main />).unmount();
    render(<Main />).unmount();
    expect(setReaderMode).toHaveBeenCalledTimes(1);
    expect(setReaderMode).toHaveBeenCalledWith(true);
  });
});
