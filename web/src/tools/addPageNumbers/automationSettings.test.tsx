import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import AddPageNumbersAutomationSettings from './AutomationSettings';

afterEach(cleanup);

describe('Add Page Numbers as an automation step', () => {
  it('asks for position and pages first, then the appearance, each under its heading', () => {
    const onParameterChange = vi.fn();
    const view = renderInFrame(
      <AddPageNumbersAutomationSettings
        parameters={{ pagesToNumber: '2-3' }}
        onParameterChange={onParameterChange}
      />,
    );
    const text = view.container.textContent ?? '';
    const order = [
      'Position & Pages',
      'Pages to number',
      'Customize Appearance',
      'Margin',
      'Custom text',
    ].map((label) => text.indexOf(label));
    expect(order.every((at) => at >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    // The stored step's pages show, and the field is there once.
    const pages = screen.getByLabelText('Pages to number');
    expect(pages).toHaveProperty('value', '2-3');
    fireEvent.change(pages, { target: { value: '1' } });
    expect(onParameterChange).toHaveBeenCalledWith('pagesToNumber', '1');
    expect(view.container.querySelectorAll('img')).toHaveLength(0);
  });
});
