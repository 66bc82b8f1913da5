// A title of the slip list and the parties around it, with the property names the callers fill.
#pragma once

#include "platform/base/Currency.h"
#include "platform/boleto/Enums.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace boleto {

// The payer (sacado).
struct Pagador {
    TipoPessoa Pessoa = TipoPessoa::pFisica;
    QString NomeSacado;
    QString CNPJCPF;
    QString Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP;
    QString Email;
};

// The beneficiary (cedente): the company and its account at the bank.
struct Cedente {
    TipoPessoa TipoInscricao = TipoPessoa::pJuridica;
    QString Nome;
    QString FantasiaCedente;
    QString CNPJCPF;
    QString CodigoCedente;
    QString Convenio;
    QString Modalidade;
    QString Carteira;  // the wallet some banks name in the file headers; the titles' when empty
    QString Agencia, AgenciaDigito;
    QString Conta, ContaDigito;
    QString Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP, Telefone;
};

struct Ocorrencia {
    TipoOcorrencia Tipo = TipoOcorrencia::toRemessaRegistrar;
    QString Codigo;    // the bank's code as it stands in the file ("06")
    QString Descricao;
};

// Where and how a title was paid, as the return reports it.
struct Liquidacao {
    QString Banco;
    QString Agencia;
    QString Origem;
    QString FormaPagto;
};

struct Titulo {
    // Remittance and slip
    QDate Vencimento;
    QDate DataDocumento;
    QDate DataProcessamento;
    QString NumeroDocumento;
    QString SeuNumero;
    QString EspecieDoc = QStringLiteral("DM");
    QString EspecieMod = QStringLiteral("R$");
    QString Carteira;
    QString NossoNumero;
    boleto::Aceite Aceite = boleto::Aceite::atNao;
    QString LocalPagamento;
    QStringList Mensagem;
    QString Instrucao1 = QStringLiteral("00");
    QString Instrucao2 = QStringLiteral("00");
    base::Currency ValorDocumento;
    base::Currency ValorDesconto;
    base::Currency ValorMoraJuros;
    base::Currency ValorAbatimento;
    base::Currency PercentualMulta;
    boleto::CodigoMoraJuros CodigoMoraJuros = boleto::CodigoMoraJuros::cjIsento;
    QDate DataMoraJuros, DataDesconto, DataAbatimento, DataProtesto, DataBaixa;
    Pagador Sacado;
    Ocorrencia OcorrenciaOriginal;
    // Printing: the detail lines of the invoice layouts, the company's logo (an image file) and
    // whether the slip gets a back page with the payer's address.
    QStringList Detalhamento;
    QString ArquivoLogoEmp;
    bool Verso = false;

    // Return
    QDate DataOcorrencia;
    QDate DataCredito;
    base::Currency ValorPago;
    base::Currency ValorRecebido;
    base::Currency ValorDespesaCobranca;
    base::Currency ValorOutrasDespesas;
    base::Currency ValorOutrosCreditos;
    base::Currency ValorIOF;
    QStringList MotivoRejeicaoComando;
    QStringList DescricaoMotivoRejeicaoComando;
    boleto::Liquidacao Liquidacao;
};

} // namespace boleto
