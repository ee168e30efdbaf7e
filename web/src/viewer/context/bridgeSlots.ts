// The live interfaces the shown document publishes to the rest of the viewer, one slot
// each; a slot is empty while no document is shown.
import type { ViewerDocument } from '../document/ViewerDocument';
import type { ViewController } from '../view/viewController';

export interface ExportApi {
  saveAsCopy(): Promise<Uint8Array>;
}
export interface PrintApi {
  print(): void;
}

export interface Bridges {
  view: ViewController<ViewerDocument>;
  print: PrintApi;
  export: ExportApi;
}

export type SlotName = keyof Bridges;

type Listener = () => void;

export class BridgeRegistry {
  private readonly records = new Map<SlotName, Bridges[SlotName]>();
  private readonly listeners = new Set<Listener>();

  register<S extends SlotName>(slot: S, bridge: Bridges[S] | null): void {
    if (bridge) this.records.set(slot, bridge);
    else this.records.delete(slot);
    this.listeners.forEach((listener) => listener());
  }

  get<S extends SlotName>(slot: S): Bridges[S] | null {
    return (this.records.get(slot) as Bridges[S] | undefined) ?? null;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}
