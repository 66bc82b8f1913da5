-- The local store of Brimsel: one row per file content accepted by an endpoint of the service.
-- Safe to run again over an existing store: nothing is dropped or emptied.
CREATE TABLE IF NOT EXISTS arquivos (
  path VARCHAR(100) NOT NULL,
  hash CHAR(40) NOT NULL
);
CREATE INDEX IF NOT EXISTS arquivos_path_hash ON arquivos (path, hash);
