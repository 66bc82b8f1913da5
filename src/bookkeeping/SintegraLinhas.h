// The Sintegra file's registers (Convênio ICMS 57/95) as pure line builders: each takes the
// values of one register in the order of its fields and returns its line of 126 characters.
// A value that does not fit its field, or a negative amount, raises base::Error naming the
// register, the document and the field: a fixed-width file with one longer line, or an amount
// that lost its sign, would be refused or misread by the tax authority.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace bookkeeping {

// Every line of the file has this many characters.
inline constexpr int kTamanhoLinhaSintegra = 126;

// Register 10, the master record.
struct Registro10 {
    QString cnpj, ie, razao, municipio, uf, fax;
    QString convenio, natureza, finalidade; // one character each: "3", "3", "1"/"2"/"5"
    QDate inicio, fim;
};

// Register 11, the company's address and contact.
struct Registro11 {
    QString logradouro, numero, complemento, bairro, cep, contato, telefone;
};

// Register 50, one line per document, CFOP and rate. `documento` names it in messages only.
struct Registro50 {
    QString documento;
    QString cnpj, ie; // `ie` as stored: "ISENTO" is written when it is blank
    QDate data;
    QString uf, modelo, serie, numero, cfop, emitente; // emitente "T" (others) or "P" (own)
    base::Currency total, base, icms, isenta, outras, aliquota;
    QString situacao = QStringLiteral("N");
};

// Register 53, the tax-substitution amounts of a document.
struct Registro53 {
    QString documento;
    QString cnpj, ie; // blank stays blank here
    QDate data;
    QString uf, modelo, serie, numero, cfop, emitente;
    base::Currency baseSt, icmsRetido, despesas;
    QString situacao = QStringLiteral("N");
    QString antecipacao; // one character, blank
};

// Register 54, one item of a document.
struct Registro54 {
    QString documento;
    QString cnpj, modelo, serie, numero, cfop, cstIcms, csosn;
    int item = 0;
    QString produto;
    base::Currency quantidade, valor, desconto, base, baseSt, ipi, aliquota;
};

// Register 61, a day's consumer documents of one model, series and rate.
struct Registro61 {
    QString documento;
    QString modelo, serie = QStringLiteral("D"), subserie;
    QDate emissao;
    qint64 numeroInicial = 0, numeroFinal = 0;
    base::Currency total, base, icms, isenta, outras, aliquota;
};

// Register 61R, a product's month in those documents.
struct Registro61R {
    QString documento;
    QString mesAno; // MMYYYY
    QString produto;
    base::Currency quantidade, valor, base, aliquota;
};

// Register 74, a product's stock at the inventory date.
struct Registro74 {
    QString documento;
    QString produto, posse = QStringLiteral("1"), cnpjProprietario = QStringLiteral("0");
    QDate data;
    base::Currency quantidade, valor;
    QString ieProprietario, ufProprietario;
};

// Register 75, a product's code, NCM and description.
struct Registro75 {
    QString documento;
    QString produto, ncm, descricao;
    QDate inicio, fim;
    QString unidade;
    base::Currency aliquotaIpi, aliquotaIcms, reducao, baseSt;
};

// The line counts register 90 totals.
struct Contagem90 {
    int r50 = 0, r53 = 0, r54 = 0, r61 = 0, r61R = 0, r74 = 0, r75 = 0;
};

QString LinhaRegistro10(const Registro10 &r);
QString LinhaRegistro11(const Registro11 &r);
QString LinhaRegistro50(const Registro50 &r);
QString LinhaRegistro53(const Registro53 &r);
QString LinhaRegistro54(const Registro54 &r);
QString LinhaRegistro61(const Registro61 &r);
QString LinhaRegistro61R(const Registro61R &r);
QString LinhaRegistro74(const Registro74 &r);
QString LinhaRegistro75(const Registro75 &r);
// One or two lines: the totals of registers 50 to 75 when any has lines, then the "99" line with
// every line of the file; position 126 of each holds how many type-90 lines there are.
QStringList LinhaRegistro90(const QString &cnpj, const QString &ie, const Contagem90 &c);

namespace sintegra {

// A CFOP without punctuation ("5.102" -> "5102").
QString cfopSemPontuacao(const QString &cfop);
// The ICMS columns of register 50 for a document's CFOP group: a taxed row (base above 0) keeps
// its base, ICMS and rate whatever its CFOP; the rest of its total is "other". A row without base
// goes, by its CFOP's characters 2 to 4, to "exempt" ("102" at rate 0, less the ST it holds,
// which is "other") or to "other". No amount is counted in two columns.
void colunasRegistro50(Registro50 &r, const base::Currency &valorSt);
// The product value, base and rate of register 54 for an item.
void colunasRegistro54(Registro54 &r, const base::Currency &valorItem, const base::Currency &valorSt);

} // namespace sintegra

} // namespace bookkeeping
