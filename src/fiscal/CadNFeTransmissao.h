// The NF-e editor's transmission ("F3 | Transmitir"), printing ("F4 | Imprimir") and the mail to
// the recipient, through the editor's own NF-e component, with the authority's answer stored on
// the note's NFE_MASTER row by the one answer table of the fiscal statuses.
#pragma once

#include "fiscal/DmNFe.h"

#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace fiscal {

class TransmissaoNFe {
public:
    // What the editor does after F3.
    struct Resultado {
        bool fechar = false; // denied, cancelled, duplicate and voided answers close the editor
    };

    explicit TransmissaoNFe(core::TDados &dados);

    // The editor's component from the parameters row of `empresa`: as the data module's set-up
    // for "NFe", with schema errors shown only when VISUALIZAERROSCHEMA is "S", the billing
    // fields mandatory in homologation, no proxy, and the A4 DANFE with the company's logo, trade
    // name, the supplier's line and the PDF folder PATHPDF. False, with the message, when the
    // company has no parameters row.
    bool ConfiguraDAZuNFe(int empresa);

    // F3 on the stored note `codigo`. A note that holds a key is asked of the authority first and
    // sent only when the authority does not know it; contingency (FORMAEMISSAO not 0) signs and
    // stores "7" without any call. Errors before the send (filling, signing) raise; errors of the
    // exchange are shown and reported, and the note keeps what it had.
    Resultado Transmitir(int codigo);
    // F4: the DANFE of a note in "2" or "7"; for "2" also its PDF and XML file. Nothing otherwise.
    void Imprimir(int codigo);
    // The XML and DANFE to the recipient (EMAIL1, else the company's address), when the company
    // has an e-mail address. Raises on a mail failure.
    void EnviaEmailNFe(int codigo);

    // The note's stored status (SITUACAO).
    QString Situacao(int codigo) const;

    // The component the editor sends through (its TLS settings, its document list).
    nfe::TDAZuNFe &Componente() { return m_modulo.DAZuNFe; }
    TdmNFe &Modulo() { return m_modulo; }

private:
    struct Nota;
    Nota leNota(int codigo) const;
    QVariantMap parametros(int empresa) const;
    bool consultaAntes(const Nota &n, Resultado &r);
    void carregaDocumento(const Nota &n);
    // "Deseja Visualizar a NFe?" answered yes.
    void visualiza(nfe::NotaFiscal &nota);
    Resultado envia(const Nota &n);
    Resultado trataResposta(const Nota &n, int cStat, const QString &motivo, const QString &falha);
    Resultado trataConsulta(const Nota &n, const QString &falha);

    // The answer handlers, on the note's row.
    void NotaAutorizada(const Nota &n, const QString &protocolo, const QString &mensagem);
    void NotaDenegada(const Nota &n, const QString &protocolo, const QString &protocoloXml, const QString &motivo);
    void NotaCancelada(const Nota &n, const QString &motivo);
    Resultado NotaDuplicada(const Nota &n, int cStat, const QString &motivo);
    void NotaInutilizada(const Nota &n, const QString &motivo);

    void grava(int codigo, const QVariantMap &colunas);
    // Status, key, protocol and XML of an answer that registered the number, with FLAG and times.
    void gravaResposta(const Nota &n, const QString &situacao, const QString &protocolo, const QString &xml);
    void gravaArquivos(const Nota &n);
    void preparaDanfe(const Nota &n);
    void relata(const QString &mensagem);

    core::TDados &m_dados;
    TdmNFe m_modulo;
};

} // namespace fiscal
