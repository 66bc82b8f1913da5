// Supplier notes of the tests' own: an authorised NF-e (nfeProc) of the layout asked for, with
// the items asked for, signed over infNFe with a test A1 certificate, as a supplier sends it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace purchasetest {

struct ItemNota {
    QString cProd = QStringLiteral("A1");
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd = QStringLiteral("PRODUTO DO FORNECEDOR");
    QString NCM = QStringLiteral("19041000");
    QString CEST = {};
    QString CFOP = QStringLiteral("5102");
    QString uCom = QStringLiteral("UN");
    QString qCom = QStringLiteral("1.0000");
    QString vUnCom = QStringLiteral("1.00");
    QString vProd = QStringLiteral("1.00");
    // "00" taxed (with vICMS), "60" charged before by substitution, "SN102" a Simples supplier's.
    QString icms = QStringLiteral("00");
    QString vICMS = QStringLiteral("0.00");
    // A PIS base (with its value) taxes the item at 1.65%; none leaves it untaxed (CST 07).
    QString pisBase = {};
    QString vPIS = QStringLiteral("0.00");
};

struct NotaFornecedor {
    QString versao = QStringLiteral("4.00");
    QString cnpj = QStringLiteral("34128745000152");
    QString nome = QStringLiteral("FORNECEDOR TESTE LTDA");
    QString uf = QStringLiteral("SP");
    QString ie = QStringLiteral("803879214167");
    int crt = 3;
    int numero = 1234;
    int serie = 1;
    QList<ItemNota> itens = {ItemNota{}};
    // The tax-reform groups on the items and in the totals (4.00 only).
    bool ibscbs = false;
    // The authority's protocol (nfeProc); without it the bare signed NFe.
    bool protocolo = true;
    // 55 an NF-e, 65 an NFC-e (the same groups; the tests' importers read both).
    int modelo = 55;
    // The recipient: 14 characters a CNPJ, 11 a CPF, empty no recipient group (an unidentified
    // consumer).
    QString destDoc = QStringLiteral("53232886000165");
    QString destNome = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    // The answer code of the protocol.
    int cStat = 100;
};

// The 44-character access key of the note (check digit by the modulus-11 rule of the layout,
// letters of a CNPJ counted as their character code minus 48).
QString chave(const NotaFornecedor &n);
// The note's XML, signed over infNFe unless `assinar` is false.
QByteArray xmlNota(const NotaFornecedor &n, bool assinar = true);

} // namespace purchasetest
