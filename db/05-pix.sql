-- Base schema, PIX charges: the charge identifiers of the PIX payments of a sale.
CREATE TABLE PIX (
  CODIGO INTEGER NOT NULL,
  FK_VENDA INTEGER,
  FK_VENDA_FPG INTEGER,
  ID_PIX VARCHAR(100),
  CONSTRAINT PK_PIX PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_PIX_VENDA ON PIX (FK_VENDA);
-- The sequence of a sale's PIX charges: each charge, a retry after an expiry included, gets a txid of its own.
CREATE SEQUENCE GEN_PIX_COBRANCA;
