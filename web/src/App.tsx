import { appTitle } from './appTitle';

export function App() {
  return <main>{appTitle()}</main>;
}
