export { PasswordPrompt } from './PasswordPrompt';
export { requestPasswordRemoval } from './removePassword';
