import 'fake-indexeddb/auto';

import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import type { AxiosAdapter } from 'axios';
import { afterEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { multiFileOperation } from '../framework/operationBuilders';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { renderTool } from '../framework/toolFlowHarness';
import { automationForm } from './automationForm';
import { installPanelServer } from './panelTestServer';
import type { ToolSettingsProps } from './settingsProps';
import { SettingsToolPanel, type SettingsStep } from './SettingsToolPanel';

interface Shade {
  mode: 'plain' | 'fancy';
  level: number;
}

// One request for all files, so a failed reply is the run's own failure.
const config = multiFileOperation<Shade>({
  operationType: 'shade',
  endpoint: '/api/v1/misc/shade',
  defaultParameters: { mode: 'plain', level: 3 },
  toApiParams: (parameters) => ({ mode: parameters.mode, level: parameters.level }),
});

function ModeForm({ parameters, onParameterChange }: ToolSettingsProps<Shade>) {
  return (
    <button type="button" onClick={() => onParameterChange('mode', 'fancy')}>
      mode is {parameters.mode}
    </button>
  );
}

function LevelForm({ parameters, onParameterChange }: ToolSettingsProps<Shade>) {
  return (
    <button type="button" onClick={() => onParameterChange('level', parameters.level + 1)}>
      level is {parameters.level}
    </button>
  );
}

const steps: SettingsStep<Shade>[] = [
  { id: 'mode', title: 'Mode', Settings: ModeForm },
  { id: 'extra', title: 'Fancy extras', Settings: LevelForm, isVisible: (p) => p.mode === 'fancy' },
  { id: 'level', title: 'Level', Settings: LevelForm },
];

function ShadePanel(props: ToolPanelProps & { openStep?: string }) {
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="shade"
      config={config}
      endpointName="shade"
      failureText="Shading failed."
      steps={steps}
      openStep={props.openStep}
      texts={{ submit: 'Shade', results: 'Shaded PDF' }}
    />
  );
}

const stepState = () =>
  Object.fromEntries(
    [...document.querySelectorAll('section[data-step-title]')].map((section) => [
      section.getAttribute('data-step-title'),
      section.getAttribute('data-collapsed'),
    ]),
  );

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
  server = null;
});

describe('settings-driven panel', () => {
  it('keeps one settings step open and shows a step only while its condition holds', async () => {
    server = installPanelServer(() => new Blob(['%PDF']));
    const view = renderTool(<ShadePanel />);
    await view.addPdfs('a.pdf');
    await waitFor(() => expect(stepState()).toMatchObject({ Mode: 'false', Level: 'true' }));
    expect(stepState()).not.toHaveProperty('Fancy extras');

    fireEvent.click(screen.getByText('mode is plain'));
    await screen.findByText('Fancy extras');
    fireEvent.click(screen.getByText('Level'));
    expect(stepState()).toMatchObject({ Mode: 'true', 'Fancy extras': 'true', Level: 'false' });
    fireEvent.click(screen.getByText('level is 3'));
    expect(screen.getByText('level is 4')).toBeTruthy();
  });

  it('opens the step a caller names', async () => {
    server = installPanelServer(() => new Blob(['%PDF']));
    const view = renderTool(<ShadePanel openStep="level" />);
    await view.addPdfs('a.pdf');
    await waitFor(() => expect(stepState()).toMatchObject({ Mode: 'true', Level: 'false' }));
  });

  it("shows the tool's own failure text when the server's reply says nothing", async () => {
    server = installPanelServer(() => new Blob(['%PDF']));
    const healthy = httpClient.defaults.adapter as AxiosAdapter;
    // A failure that carries no words at all, not even a status line.
    httpClient.defaults.adapter = (request) =>
      request.method === 'post' ? Promise.reject(new Error('')) : healthy(request);
    const view = renderTool(<ShadePanel />);
    await view.addPdfs('a.pdf');
    const run = screen.getByTestId('shade-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    expect((await screen.findByTestId('review-error')).textContent).toContain('Shading failed.');
  });
});

describe('a settings form as an automation form', () => {
  it('fills keys a saved step lacks from the defaults and reports changes by name', () => {
    const Form = automationForm(LevelForm, config.defaultParameters);
    const changes: Array<[string, unknown]> = [];
    render(
      <MantineProvider env="test">
        <Form parameters={{ mode: 'fancy' }} onParameterChange={(key, value) => changes.push([key, value])} />
      </MantineProvider>,
    );
    fireEvent.click(screen.getByText('level is 3'));
    expect(changes).toEqual([['level', 4]]);
  });
});
