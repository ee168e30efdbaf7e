export { FileEditor, type FileEditorProps } from './FileEditor';
