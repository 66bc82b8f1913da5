// What differs from bank to bank: the nosso número and its check digit, the barcode's free field,
// the CNAB 240 fields each bank fills its own way, and its CNAB 400 layout where it has one.
#pragma once

#include "platform/boleto/Enums.h"
#include "platform/boleto/Titulo.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace boleto {

class Banco;

// A CNAB 400 layout: the whole remittance file, and one return file read into titles.
class Cnab400 {
public:
    virtual ~Cnab400() = default;
    virtual QStringList remessa(const Banco &banco, const Cedente &cedente, const std::vector<Titulo> &titulos,
                                int numeroArquivo, const QDate &dataGeracao) const = 0;
    // Header (date and number of the file) and the titles of a return, line by line. The header's
    // date at 95-100 and its number at 109-113 are where Bradesco and Itaú both put them.
    virtual void retornoHeader(const QString &linha, QDate &dataArquivo, int &numeroArquivo) const;
    // False for a line that carries no title (trailer, other record types).
    virtual bool retornoDetalhe(const Banco &banco, const QString &linha, Titulo &titulo) const = 0;
};

class Campos;
// The fields Bradesco's and Itaú's CNAB 400 return details have at the same places: occurrence
// date, document, due date, amounts, paying bank and agency, credit date.
void lerValores400(const Campos &f, Titulo &t);
class Registro;
// The title's fields both remittance details have at the same places: occurrence (109), document,
// due date, value, kind (148), issue date (151) to the payer's name and registration (234);
// and the closing record with the sequence number.
void escreveTitulo400(Registro &d, const Titulo &t);
QString trailer400(qsizetype linhasAntes);

class Banco {
public:
    virtual ~Banco() = default;

    virtual int numero() const = 0;
    virtual QString digito() const = 0;  // the bank's own check digit, printed beside its number
    virtual QString nome() const = 0;    // as the files and the slip name it

    // The nosso número's digits as the bank wants them in the barcode and the files, check digit
    // left out; base::Error when the title's number does not fit.
    virtual QString nossoNumero(const Titulo &t, const Cedente &c) const = 0;
    // Its check digit, empty for banks that have none.
    virtual QString digitoNossoNumero(const Titulo &t, const Cedente &c) const = 0;
    // As printed in the slip's "Nosso Número" box.
    virtual QString nossoNumeroImpresso(const Titulo &t, const Cedente &c) const;
    // As printed in "Agência / Código do Beneficiário".
    virtual QString agenciaCodigoImpresso(const Cedente &c) const;
    // The 25 digits of positions 20 to 44 of the barcode.
    virtual QString campoLivre(const Titulo &t, const Cedente &c) const = 0;

    // CNAB 240: fields 33-52 (agreement) and 53-72 (agency and account) of the headers, and field
    // 38-57 of segment P and T (the nosso número as the bank places it).
    virtual QString convenio240(const Cedente &c) const;
    virtual QString contaCorrente240(const Cedente &c) const;
    virtual QString nossoNumero240(const Titulo &t, const Cedente &c) const;
    // Back from field 38-57 of segment T to the title's own number: the digits the remittance's
    // title carried, without the agreement, modality or check digits the bank put around them.
    virtual QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &c) const;
    virtual int versaoArquivo240() const { return 103; }
    virtual int versaoLote240() const { return 60; }

    // The bank's CNAB 400 layout; null for a bank that only publishes CNAB 240 here.
    virtual const Cnab400 *cnab400() const { return nullptr; }
};

// The bank of a collection type; base::Error "Banco não suportado: <name>" for every other type.
const Banco &bancoPara(TipoCobranca tipo);

// The title's nosso número when it is digits only; base::Error "Nosso Número inválido" otherwise.
QString digitosNossoNumero(const Titulo &t);

// Check digit helpers some banks share.
// Modulo 11 with weights 2..`pesoMaximo`: 11 minus the remainder, `seMaiorQue9` where that gives 10 or 11.
int digitoModulo11(const QString &digits, int pesoMaximo = 9, int seMaiorQue9 = 0);

} // namespace boleto
