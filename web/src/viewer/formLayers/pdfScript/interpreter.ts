// Runs a form button's PDF script without evaluating it: acorn parses the text and a
// small interpreter walks the tree. Only `app`, `doc` and `event` with their listed
// members exist (`this` is `doc`); literals, variables, `+`, object and array literals,
// calls of listed members and assignments to event.rc and event.value are understood.
// Anything else is refused before any of the script runs, so no string building can
// reach the page's globals or the shell's bridge. Each run has a budget of steps and
// memory (see budget.ts): a script that would outgrow it ends there.
import { parse, type Node } from 'acorn';

import { Budget, measureScript, OverBudget } from './budget';

export interface ScriptHost {
  print(): void;
  save(): void;
  close?(): void;
  resetForm(): void;
  /** Opens an address when it is a safe one; the host checks. */
  openUrl(url: string): void;
  log(message: string): void;
}

export interface ScriptEvent {
  value: string;
  change: string;
  changeEx: string;
  rc: boolean;
  willCommit: boolean;
  target: undefined;
}

export type ScriptOutcome =
  | { status: 'ran'; event: ScriptEvent }
  | { status: 'blocked'; reason: string }
  | { status: 'failed'; error: string };

const SUSPICIOUS = [
  'window',
  'document',
  'fetch',
  'xmlhttprequest',
  'websocket',
  'worker',
  'eval',
  'settimeout',
  'setinterval',
  'function',
  'constructor',
  '__proto__',
  'prototype',
  'globalthis',
  'import',
  'require',
];

export const UNSUPPORTED = '[PDF JS] Execution blocked: unsupported script';
export const OVER_BUDGET = '[PDF JS] Execution blocked: script exceeds its step or memory budget';

type Value = string | number | boolean | null | undefined | Value[] | { [key: string]: Value };
type HostName = 'app' | 'doc' | 'event';

const CALLABLE: Record<HostName, ReadonlySet<string>> = {
  app: new Set(['print', 'alert', 'beep', 'response', 'execMenuItem']),
  doc: new Set(['print', 'save', 'saveAs', 'submitForm', 'resetForm', 'getField', 'getAnnot', 'getURL']),
  event: new Set(),
};
const READABLE: Record<HostName, ReadonlySet<string>> = {
  app: new Set(),
  doc: new Set(['numPages', 'dirty']),
  event: new Set(['value', 'change', 'changeEx', 'rc', 'willCommit', 'target']),
};
const WRITABLE = new Set(['rc', 'value']);

class Unsupported extends Error {}

interface AnyNode extends Node {
  [key: string]: unknown;
}

const child = (node: AnyNode, key: string) => node[key] as AnyNode;
const children = (node: AnyNode, key: string) => node[key] as AnyNode[];

/** The host object and member a member expression names, when it is one of ours. */
function hostMember(node: AnyNode): { host: HostName; member: string } | null {
  if (node.type !== 'MemberExpression' || node.computed || node.optional) return null;
  const object = child(node, 'object');
  const property = child(node, 'property');
  if (property.type !== 'Identifier') return null;
  let host: HostName | null = null;
  if (object.type === 'ThisExpression') host = 'doc';
  else if (object.type === 'Identifier' && ['app', 'doc', 'event'].includes(object.name as string))
    host = object.name as HostName;
  return host ? { host, member: property.name as string } : null;
}

/** Refuses the whole script at the first construct outside the small language. */
function check(node: AnyNode, declared: Set<string>): void {
  switch (node.type) {
    case 'Program':
      children(node, 'body').forEach((statement) => check(statement, declared));
      return;
    case 'EmptyStatement':
      return;
    case 'ExpressionStatement':
      check(child(node, 'expression'), declared);
      return;
    case 'VariableDeclaration':
      for (const declaration of children(node, 'declarations')) {
        const id = child(declaration, 'id');
        if (id.type !== 'Identifier' || ['app', 'doc', 'event'].includes(id.name as string))
          throw new Unsupported();
        const init = declaration.init as AnyNode | null;
        if (init) check(init, declared);
        declared.add(id.name as string);
      }
      return;
    case 'Literal':
      if ((node as AnyNode).regex || typeof node.value === 'bigint') throw new Unsupported();
      return;
    case 'TemplateLiteral':
      if (children(node, 'expressions').length > 0) throw new Unsupported();
      return;
    case 'Identifier':
      if (!declared.has(node.name as string) && node.name !== 'undefined') throw new Unsupported();
      return;
    case 'BinaryExpression':
      if (node.operator !== '+') throw new Unsupported();
      check(child(node, 'left'), declared);
      check(child(node, 'right'), declared);
      return;
    case 'ArrayExpression':
      for (const element of children(node, 'elements')) {
        if (!element || element.type === 'SpreadElement') throw new Unsupported();
        check(element, declared);
      }
      return;
    case 'ObjectExpression':
      for (const property of children(node, 'properties')) {
        if (property.type !== 'Property' || property.kind !== 'init' || property.computed || property.method)
          throw new Unsupported();
        const key = child(property, 'key');
        if (key.type !== 'Identifier' && !(key.type === 'Literal' && typeof key.value === 'string'))
          throw new Unsupported();
        check(child(property, 'value'), declared);
      }
      return;
    case 'MemberExpression': {
      const named = hostMember(node);
      if (!named || !READABLE[named.host].has(named.member)) throw new Unsupported();
      return;
    }
    case 'CallExpression': {
      const named = node.optional ? null : hostMember(child(node, 'callee'));
      if (!named || !CALLABLE[named.host].has(named.member)) throw new Unsupported();
      for (const argument of children(node, 'arguments')) {
        if (argument.type === 'SpreadElement') throw new Unsupported();
        check(argument, declared);
      }
      return;
    }
    case 'AssignmentExpression': {
      if (node.operator !== '=') throw new Unsupported();
      const named = hostMember(child(node, 'left'));
      if (!named || named.host !== 'event' || !WRITABLE.has(named.member)) throw new Unsupported();
      check(child(node, 'right'), declared);
      return;
    }
    default:
      throw new Unsupported();
  }
}

function text(value: Value): string {
  if (value === null || value === undefined || typeof value !== 'object') return String(value);
  return Array.isArray(value) ? value.map(text).join(',') : '[object Object]';
}

/** Acrobat's calls take either plain arguments or one object of named ones. */
function argument(args: Value[], name: string): Value {
  const first = args[0];
  if (first && typeof first === 'object' && !Array.isArray(first)) return first[name];
  return first;
}

export function runPdfScript(source: string, host: ScriptHost): ScriptOutcome {
  const lowered = source.toLowerCase();
  const keyword = SUSPICIOUS.find((word) => lowered.includes(word));
  if (keyword) {
    const message = `[PDF JS] Execution blocked: Script contains suspicious keyword "${keyword}".`;
    host.log(message);
    return { status: 'blocked', reason: message };
  }
  const shape = measureScript(source);
  if (shape !== null) {
    const reason = shape === 'over' ? OVER_BUDGET : UNSUPPORTED;
    host.log(reason);
    return { status: 'blocked', reason };
  }
  let program: AnyNode;
  try {
    program = parse(source, { ecmaVersion: 2020, sourceType: 'script' }) as unknown as AnyNode;
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    host.log(`[PDF JS] Script error: ${message}`);
    return { status: 'failed', error: message };
  }
  try {
    check(program, new Set());
  } catch (error) {
    if (!(error instanceof Unsupported)) throw error;
    host.log(UNSUPPORTED);
    return { status: 'blocked', reason: UNSUPPORTED };
  }

  const event: ScriptEvent = {
    value: '',
    change: '',
    changeEx: '',
    rc: true,
    willCommit: false,
    target: undefined,
  };
  const variables = new Map<string, Value>();
  const doc = { numPages: 1, dirty: false };
  const budget = new Budget();
  /** A value as text, paid for before it is built. */
  const shown = (value: Value): string => {
    budget.check(budget.measure(value).weight);
    return text(value);
  };

  const call = (host_: HostName, member: string, args: Value[]): Value => {
    const url = () => shown(argument(args, 'cURL'));
    switch (`${host_}.${member}`) {
      case 'app.print':
      case 'doc.print':
        host.print();
        return undefined;
      case 'app.alert':
        host.log(`[PDF JS] alert: ${shown(argument(args, 'cMsg'))}`);
        return 1;
      case 'app.execMenuItem': {
        const item = shown(argument(args, 'cMenuItem'));
        if (item === 'Print') host.print();
        else if (item === 'Save') host.save();
        else if (item === 'Close') host.close?.();
        return undefined;
      }
      case 'doc.save':
      case 'doc.saveAs':
        host.save();
        return undefined;
      case 'doc.submitForm':
      case 'doc.getURL':
        host.openUrl(url());
        return undefined;
      case 'doc.resetForm':
        host.resetForm();
        return undefined;
      default:
        // app.beep, app.response, doc.getField and doc.getAnnot do nothing and answer nothing.
        return undefined;
    }
  };

  const evaluate = (node: AnyNode): Value => {
    budget.step();
    switch (node.type) {
      case 'Literal':
        return node.value as Value;
      case 'TemplateLiteral':
        return (children(node, 'quasis')[0]?.value as { cooked: string }).cooked;
      case 'Identifier':
        return node.name === 'undefined' ? undefined : variables.get(node.name as string);
      case 'BinaryExpression': {
        const left = evaluate(child(node, 'left'));
        const right = evaluate(child(node, 'right'));
        if (typeof left === 'number' && typeof right === 'number') return left + right;
        budget.check(budget.measure(left).weight + budget.measure(right).weight);
        return text(left) + text(right);
      }
      case 'ArrayExpression': {
        const items = children(node, 'elements').map(evaluate);
        return budget.made(items, items);
      }
      case 'ObjectExpression': {
        const object: { [key: string]: Value } = Object.create(null) as { [key: string]: Value };
        for (const property of children(node, 'properties')) {
          const key = child(property, 'key');
          object[(key.type === 'Identifier' ? key.name : key.value) as string] = evaluate(
            child(property, 'value'),
          );
        }
        return budget.made(object, Object.values(object));
      }
      case 'MemberExpression': {
        const { host: owner, member } = hostMember(node)!;
        if (owner === 'doc') return doc[member as keyof typeof doc];
        return event[member as keyof ScriptEvent] as Value;
      }
      case 'CallExpression': {
        const { host: owner, member } = hostMember(child(node, 'callee'))!;
        return call(owner, member, children(node, 'arguments').map(evaluate));
      }
      case 'AssignmentExpression': {
        const { member } = hostMember(child(node, 'left'))!;
        const value = evaluate(child(node, 'right'));
        if (member === 'rc') event.rc = Boolean(value);
        else event.value = shown(value);
        return value;
      }
      default:
        throw new Unsupported();
    }
  };

  try {
    for (const statement of children(program, 'body')) {
      if (statement.type === 'ExpressionStatement') evaluate(child(statement, 'expression'));
      else if (statement.type === 'VariableDeclaration')
        for (const declaration of children(statement, 'declarations')) {
          const init = declaration.init as AnyNode | null;
          variables.set(child(declaration, 'id').name as string, init ? evaluate(init) : undefined);
        }
    }
  } catch (error) {
    if (error instanceof OverBudget) {
      host.log(OVER_BUDGET);
      return { status: 'blocked', reason: OVER_BUDGET };
    }
    const message = error instanceof Error ? error.message : String(error);
    host.log(`[PDF JS] Script error: ${message}`);
    return { status: 'failed', error: message };
  }
  return { status: 'ran', event };
}
