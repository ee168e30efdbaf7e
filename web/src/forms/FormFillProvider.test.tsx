import { act, render, renderHook, waitFor } from '@testing-library/react';
import { useRef, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { FormBackends } from './backends';
import { FormFillProvider } from './FormFillProvider';
import { useAllFormValues, useFieldValue, useFormFill } from './hooks';
import { field } from './testing/fieldFixtures';
import type { FormBackend, FormFieldRecord } from './types';

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => {
    resolve = done;
  });
  return { promise, resolve };
}

function backend(name: FormBackend['name'], fetchFields: FormBackend['fetchFields']): FormBackend {
  return { name, fetchFields, fillForm: vi.fn(async () => new Blob(['%PDF'])) };
}

const fileA = new Blob(['a']);
const fileB = new Blob(['b']);
const keyOf = (file: Blob) => (file === fileA ? 'a' : file === fileB ? 'b' : '');

function fixedBackends(fields: Record<string, FormFieldRecord[]>): FormBackends {
  const read = async (file: Blob) => fields[keyOf(file)] ?? [];
  return { pdflib: backend('pdf-lib', read), pdfbox: backend('pdfbox', read) };
}

function setup(backends: FormBackends) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <FormFillProvider backends={backends}>{children}</FormFillProvider>
  );
  return renderHook(() => ({ form: useFormFill(), values: useAllFormValues() }), { wrapper });
}

afterEach(() => vi.useRealTimers());

describe('fetching fields', () => {
  it('keeps only the later of two quick fetches', async () => {
    const slow = deferred<FormFieldRecord[]>();
    const backends = fixedBackends({ b: [field('fromB')] });
    backends.pdflib.fetchFields = vi.fn(async (file: Blob) =>
      keyOf(file) === 'a' ? slow.promise : [field('fromB')],
    );
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const { result } = setup(backends);
    let first!: Promise<void>;
    act(() => {
      first = result.current.form.fetchFields(fileA, 'key-a');
    });
    await act(() => result.current.form.fetchFields(fileB, 'key-b'));
    await act(async () => {
      slow.resolve([field('fromA')]);
      await first;
    });
    expect(result.current.form.state.fields.map((f) => f.name)).toEqual(['fromB']);
    expect(result.current.form.forFileId).toBe('key-b');
    expect(log).toHaveBeenCalledWith('[FormFill] Discarding stale fetch result (version mismatch)');
  });

  it('keeps typed values on a re-scan and starts another file from its own values', async () => {
    const { result } = setup(
      fixedBackends({ a: [field('name', { value: 'doc' })], b: [field('name', { value: 'other' })] }),
    );
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => result.current.form.setValue('name', 'typed'));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    expect(result.current.form.getValue('name')).toBe('typed');
    expect(result.current.form.state.isDirty).toBe(true);
    await act(() => result.current.form.fetchFields(fileB, 'key-b'));
    expect(result.current.form.getValue('name')).toBe('other');
    expect(result.current.form.state.isDirty).toBe(false);
  });

  it('carries values across a provider switch for the same file only', async () => {
    const { result } = setup(fixedBackends({ a: [field('name')], b: [field('name')] }));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => result.current.form.setValue('name', 'typed'));
    act(() => result.current.form.setProviderMode('pdfbox'));
    expect(result.current.form.activeProviderName).toBe('pdfbox');
    expect(result.current.form.forFileId).toBeNull();
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    expect(result.current.form.getValue('name')).toBe('typed');

    act(() => result.current.form.setProviderMode('pdflib'));
    await act(() => result.current.form.fetchFields(fileB, 'key-b'));
    expect(result.current.form.getValue('name')).toBe('');
  });

  it('keeps carried values when the same file is fetched twice before the first answer', async () => {
    const backends = fixedBackends({ a: [field('name', { value: 'doc' })] });
    const { result } = setup(backends);
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => result.current.form.setValue('name', 'typed'));
    act(() => result.current.form.setProviderMode('pdfbox'));
    await act(async () => {
      await Promise.all([
        result.current.form.fetchFields(fileA, 'key-a'),
        result.current.form.fetchFields(fileA, 'key-a'),
      ]);
    });
    expect(result.current.form.getValue('name')).toBe('typed');
    expect(result.current.form.state.isDirty).toBe(true);
  });

  it('reports the server message, else the error text, as the fetch error', async () => {
    const backends = fixedBackends({});
    const failures: unknown[] = [
      Object.assign(new Error('Request failed'), {
        isAxiosError: true,
        response: { data: { message: 'Bad PDF' } },
      }),
      new Error('Network Error'),
      {},
    ];
    const { result } = setup(backends);
    const seen: (string | null)[] = [];
    for (const failure of failures) {
      backends.pdflib.fetchFields = vi.fn(async () => Promise.reject(failure));
      await act(() => result.current.form.fetchFields(fileA, 'key-a'));
      seen.push(result.current.form.state.error);
    }
    expect(seen).toEqual(['Bad PDF', 'Network Error', 'Failed to fetch form fields']);
  });
});

describe('values and validation', () => {
  it('blocks a required check box left at "Off" with its label', async () => {
    const { result } = setup(
      fixedBackends({ a: [field('terms.accept', { type: 'checkbox', value: 'Off', required: true })] }),
    );
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    let valid = true;
    act(() => {
      valid = result.current.form.validateForm();
    });
    expect(valid).toBe(false);
    expect(result.current.form.state.validationErrors.get('terms.accept')).toBe('accept is required');
    act(() => result.current.form.setValue('terms.accept', 'Yes'));
    expect(result.current.form.state.validationErrors.size).toBe(0);
  });

  it('flags a required field emptied while typing, after the pause', async () => {
    vi.useFakeTimers();
    const { result } = setup(fixedBackends({ a: [field('city', { required: true, value: 'Oslo' })] }));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => result.current.form.setValue('city', '   '));
    expect(result.current.form.state.validationErrors.size).toBe(0);
    act(() => vi.advanceTimersByTime(300));
    expect(result.current.form.state.validationErrors.get('city')).toBe('city is required');
  });

  it('treats names like "__proto__", "constructor" and "toString" as ordinary fields', async () => {
    const names = ['__proto__', 'constructor', 'toString'];
    const { result } = setup(
      fixedBackends({
        a: names.map((name, index) =>
          field(name, { required: true, widgets: [{ pageIndex: index, x: 0, y: 0, width: 1, height: 1 }] }),
        ),
      }),
    );
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    expect(names.map((name) => result.current.form.getValue(name))).toEqual(['', '', '']);
    let valid = true;
    act(() => {
      valid = result.current.form.validateForm();
    });
    expect(valid).toBe(false);
    expect([...result.current.form.state.validationErrors.keys()]).toEqual(names);
    act(() => result.current.form.setValue('__proto__', 'x'));
    expect(result.current.values.get('__proto__')).toBe('x');
    expect(Object.getPrototypeOf({})).toBe(Object.prototype);
    expect([...result.current.form.fieldsByPage.keys()]).toEqual([0, 1, 2]);
    act(() => result.current.form.stageModification('constructor', { label: 'Renamed' }));
    expect(result.current.form.modifiedFields.get('constructor')).toEqual({
      label: 'Renamed',
      targetName: 'constructor',
    });
    expect(result.current.form.modifiedFields.get('toString')).toBeUndefined();
  });

  it('discards typed values back to the document and empties everything on reset', async () => {
    const { result } = setup(fixedBackends({ a: [field('name', { value: 'doc' })] }));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => result.current.form.setValue('name', 'typed'));
    act(() => result.current.form.discardValues());
    expect(result.current.form.getValue('name')).toBe('doc');
    expect(result.current.form.state.isDirty).toBe(false);
    act(() => result.current.form.reset());
    expect(result.current.form.state.fields).toEqual([]);
    expect(result.current.form.forFileId).toBeNull();
  });

  it('re-renders only the edited field when a value changes', async () => {
    const renders = new Map<string, number>();
    function Card({ name }: { name: string }) {
      const value = useFieldValue(name);
      const count = useRef(0);
      count.current += 1;
      renders.set(name, count.current);
      return <span>{value}</span>;
    }
    let api!: ReturnType<typeof useFormFill>;
    function Grab() {
      api = useFormFill();
      return null;
    }
    render(
      <FormFillProvider backends={fixedBackends({ a: [field('one'), field('two')] })}>
        <Grab />
        <Card name="one" />
        <Card name="two" />
      </FormFillProvider>,
    );
    await act(() => api.fetchFields(fileA, 'key-a'));
    const before = renders.get('two');
    act(() => api.setValue('one', 'x'));
    act(() => api.setValue('one', 'xy'));
    await waitFor(() => expect(api.getValue('one')).toBe('xy'));
    expect(renders.get('two')).toBe(before);
  });

  it('refuses every hook outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useFormFill())).toThrow(
      'useFormFill must be used within a FormFillProvider',
    );
    expect(() => renderHook(() => useFieldValue('x'))).toThrow(
      'useFieldValue must be used within a FormFillProvider',
    );
    expect(() => renderHook(() => useAllFormValues())).toThrow(
      'useAllFormValues must be used within a FormFillProvider',
    );
  });
});

describe('designer staging in the provider', () => {
  it('names new fields past the document, pending fields and staged renames', async () => {
    const { result } = setup(fixedBackends({ a: [field('Text field 1'), field('old')] }));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => result.current.form.stageModification('old', { name: 'Text field 2' }));
    let id = '';
    act(() => {
      id = result.current.form.addPendingField({ type: 'text' });
    });
    act(() => {
      result.current.form.addPendingField({ type: 'text', name: '  Text field 1 ' });
    });
    expect(result.current.form.pendingFields.map((f) => [f.id === id, f.name])).toEqual([
      [true, 'Text field 3'],
      [false, 'Text field 1'],
    ]);
  });

  it('drops the design when another file is fetched, but not during a commit', async () => {
    const { result } = setup(fixedBackends({ a: [field('x')], b: [] }));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    act(() => {
      result.current.form.addPendingField({ type: 'checkbox' });
    });
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    expect(result.current.form.pendingFields).toHaveLength(1);
    await act(() => result.current.form.fetchFields(fileB, 'key-b'));
    expect(result.current.form.pendingFields).toHaveLength(0);
    expect(result.current.form.hasUncommittedChanges).toBe(false);
  });

  it('keeps the selection on undo unless it names a pending field that is gone', async () => {
    const { result } = setup(fixedBackends({ a: [] }));
    await act(() => result.current.form.fetchFields(fileA, 'key-a'));
    let id = '';
    act(() => {
      id = result.current.form.addPendingField({ type: 'radio' });
    });
    act(() => result.current.form.setSelectedField(`__pending__:${id}`));
    let undone = false;
    act(() => {
      undone = result.current.form.undo();
    });
    expect(undone).toBe(true);
    expect(result.current.form.selectedFieldName).toBeNull();
    act(() => {
      undone = result.current.form.undo();
    });
    expect(undone).toBe(false);
  });
});
