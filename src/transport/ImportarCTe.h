// TfrmImportarCTe's logic: one NF-e, the company's own issued one by its number or one read from
// an NF-e XML file, added as a document line to the open road CT-e, with the CT-e's route and
// recipient taken from it and the cargo totals recomputed over every line. Each import is one unit
// of work: a refused one leaves the CT-e and the recipients as they were.
// What the CT-e and MDF-e imports share (the recipient found or created, its CPF/CNPJ and postal
// code, the NF-e read from XML) is declared here too.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QVariant>

namespace core {
class TDados;
}

namespace transport {

// What an import answers: whether a document was added, and the message the user sees (empty
// after a plain success).
struct ResultadoImportacao {
    bool importado = false;
    QString mensagem;
};

// A recipient as a document names it, before it is looked for among the CT-e recipients.
struct ParteImportada {
    QString documento; // CPF or CNPJ, with or without its punctuation
    QString nome, ie, endereco, numero, bairro, cidade, uf;
    int codCidade = 0;
    QString cep; // digits, with or without the leading zeros
};

// The recipient row found or created for a document.
struct DestinatarioImportado {
    int codigo = 0;
    QString uf, cidade;
    int codCidade = 0;
};

// The dotted CPF of 11 digits or CNPJ of 14 digits (any punctuation of `documento` ignored);
// empty for any other count of digits.
QString DocumentoFormatado(const QString &documento);
// "FÍSICA" for a CPF, "JURÍDICA" for a CNPJ (by the formatted text's length).
QString PessoaDoDocumento(const QString &formatado);
// The refusal of a recipient document of neither 11 nor 14 digits.
QString MensagemDocumentoInvalido(const QString &documento);
// A postal code as the 8 digits the registry keeps, the leading zeros put back; empty for none.
QString CEPImportado(const QString &cep);
// The CT-e's cargo unit key of a unit code: KG "1", TON "2", L or LT "4", M3 "0", any other "3".
QString UnidadeCargaImportada(const QString &unidade);

// The refusal of an issued NF-e (NFE_MASTER) of status `situacao` that is not authorised; empty
// for an authorised one.
QString ConfereAutorizada(const QString &numero, const QString &situacao);
// The NF-e's customer (PESSOA `cliente`) as a recipient; false when there is no such person.
bool ClienteDaNota(core::TDados &dados, const QVariant &cliente, ParteImportada &parte);

// The CTE_DESTINATARIO row whose CNPJ is the dotted document of `parte` (or its bare digits, as
// older rows keep it), else a new one of company `empresa` and the session's user. The document
// must be one of 11 or 14 digits (checked by the caller). Nothing is committed here.
DestinatarioImportado EncontraOuCriaDestinatario(core::TDados &dados, const ParteImportada &parte, int empresa);

// The first NF-e of an XML file as the NF-e component reads it.
struct NFeLida {
    QString chave; // the 44 digits of infNFe's Id
    int numero = 0;
    ParteImportada destinatario;
    QString ultimoProduto; // xProd of the last item
    base::Currency total;  // vNF
    base::Currency pesoL;  // of the first volume, 0 without one
};
// Reads the file at `caminho` into `nfe`; the refusal, or empty: "Arquivo Inválido!" when it names
// no file, the component's message when it holds no NF-e it can read, the recipient's document
// when it is neither a CPF nor a CNPJ.
QString LeNFeXML(const QString &caminho, NFeLida &nfe);

class TImportarCTe {
public:
    // Into the stored road CT-e `codigoCTe` (the one open in the entry form).
    TImportarCTe(core::TDados &dados, int codigoCTe);

    // The issued NF-e number `numero` of company `empresa`: only an authorised one, whose key is
    // in no transmitted CT-e, and whose customer has a CPF or CNPJ.
    ResultadoImportacao PorNumero(int empresa, const QString &numero);
    // The first NF-e of the file at `caminho`, on the same conditions but the authorisation.
    ResultadoImportacao PorXML(const QString &caminho);

private:
    struct Linha {
        QString chave;
        int numero = 0;
        QString descricao, unidade;
        base::Currency qtd, preco, total;
    };
    // The checks that hold before anything is written; the first failing message or empty.
    QString confereCTe() const;
    QString confereChave(const QString &chave) const;
    // Header, line and totals in one unit of work.
    void grava(const ParteImportada &parte, int transportador, const Linha &linha, const QString &metragem);

    core::TDados &m_dados;
    int m_codigo;
};

} // namespace transport
