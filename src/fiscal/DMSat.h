// TDMSat: the SAT/MF-e driver and its extract printers, brought into line with the company's
// parameters, this computer's terminal row and the company registration before every SAT
// operation; it also answers the driver's requests for the activation code and the AC signature.
#pragma once

#include "documents/model/CFeSat.h"
#include "documents/model/VFPe.h"
#include "platform/base/Currency.h"
#include "documents/print/DAZuSATExtrato.h"
#include "platform/devices/PosPrinter.h"
#include "platform/devices/Sat.h"

#include <QString>

namespace core {
class TDados;
}

namespace fiscal {

class TDMSat {
public:
    explicit TDMSat(core::TDados &dados);

    // Raises "Módulo DF-e ainda não foi configurado, impossível continuar!" when the company has
    // no parameters row (the log file names are set by then, the rest keeps its earlier values).
    void ConfiguraSAT();
    // The extract part of the set-up: the ESC/POS extract on the receipt printer (activated), or,
    // for printer kind "1", the drawn extract on the printer the terminal's PORTA names.
    void ConfiguraImpressoraSAT();
    // The data core's parameters query reopened on the current company's row, as it is now.
    void AbreParametros();
    // The error text of an MF-e integrator answer: the first Valor element's text when the answer
    // holds both "Erro" and "Valor", else the answer unchanged.
    static QString GetErroMFe(const QString &AXML);

    // The driver's requests: the open parameters row's CODIGO_ATIVACAO and CODIGO_VINCULACAO,
    // in the system code page.
    QByteArray DAZuSAT1GetcodigoDeAtivacao();
    QByteArray DAZuSAT1GetsignAC();

    // "CFe" under the program folder and its "Log" folder, created when missing.
    static QString PastaCFe();
    static QString PastaLog();

    // The driver's CF-e model made ready for a sale: identification and issuer from the driver's
    // sale data (Config), everything else cleared.
    void InicializaCFe();
    // The extract of the CF-e the model holds, on the printer the set-up chose.
    void ImprimirExtrato();

    // MF-e integrator payment messages (the validator of card payments). Each goes through the
    // driver's integrator when the driver's model is "mfe_Integrador_XML", through DAZuIntegrador1
    // otherwise; an error answer raises its GetErroMFe text.
    // A payment request: a new request key, multiple payments allowed, no anti-fraud control,
    // currency "BRL", no NFC-e, origin "Caixa " + aOrigem. The answer XML.
    QString EnviarPagamentoPOS(const QString &aChaveAcessoValidador, const QString &aEstabelecimento, const QString &aSerialPOS,
                               const QString &aCNPJ, const base::Currency &aTotalIcms, const base::Currency &aTotalVenda,
                               const QString &aOrigem);
    // The status of each payment of sale `aVenda` made through TEF, with the company's validator
    // key (VENDAS_PARAMETROS.CODIGO_VINCULACAO).
    void EnviarPagamentoTEF(int aVenda);
    // A test request with the validator key of EnviarPagamentoTEF and a new request key, for
    // establishment "1", the POS serial asked of the user, origin "Mesa 1234"; the answer XML is
    // shown. Nothing stops without a serial: an empty one is sent and the integrator answers.
    QString EnviaPagamentoTeste(const QString &aEmitente, const base::Currency &aICMSBase, const base::Currency &aTotalVenda);
    // The module's own integrator: the exchange folders beside the program.
    devices::IntegradorConfig DAZuIntegrador1;

    devices::Sat DAZuSAT1;
    // The CF-e documents the driver exchanges (the sale's model and its issued CF-e).
    docfiscal::CFeSat CFeSAT{DAZuSAT1};
    devices::PosPrinter DAZuPosPrinter1;
    docprint::TDAZuSATExtratoESCPOS DAZuSATExtratoESCPOS1;
    docprint::TDAZuSATExtratoFortes DAZuSATExtratoFortes1;
    // The extract the driver prints with, chosen by ConfiguraImpressoraSAT.
    docprint::TDAZuSATExtratoClass *Extrato = &DAZuSATExtratoESCPOS1;
    // The receipt printer's log file of the last set-up.
    QString ArqLogImpressora;

private:
    QByteArray parametro(const char *coluna);
    QString enviaPagamento(const docfiscal::TEnviarPagamento &pedido);
    QString enviaAoIntegrador(int identificador, const QString &metodo, const QByteArray &xml);

    core::TDados &m_dados;
};

// The program's one SAT data module, created at start-up.
extern TDMSat *DMSat;

} // namespace fiscal
