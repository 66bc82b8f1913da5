// TfrmCadPessoa: the editor of one person on the shared person dataset (the caller puts it into
// insert or edit), with its contact log, the document mask by type, the save checks, the CNPJ
// and postal-code lookups and the photo.
#pragma once

#include "registry/Rotinas.h"

#include "platform/db/Query.h"

#include <QByteArray>
#include <QString>

namespace core {
class TDados;
}

namespace registry {

class TfrmCadPessoa {
public:
    explicit TfrmCadPessoa(core::TDados &dados);
    TfrmCadPessoa(const TfrmCadPessoa &) = delete;
    TfrmCadPessoa &operator=(const TfrmCadPessoa &) = delete;

    db::Query &pessoa() const;
    core::TDados &dados() const { return m_dados; }
    db::Query qryContatos; // the person's contact log, newest first
    TDMRotinas rotinas;

    // Screen state the form shows.
    int aba = 0;                 // 0 Dados Básicos, 1 Adicionais, 2 Contatos, 3 Foto
    QString mascaraCnpj;         // edit mask of the CPF/CNPJ field
    QString rotuloNascimento = QStringLiteral("DT.Nascimento");
    bool funcionarioHabilitado = true;
    QString foco;                // caption of the control the last handler wants focused

    // Handlers.
    void FormShow();
    void DBComboBox1Exit();      // leaving the type drop-down
    void DBEdit22Exit();         // leaving the nickname
    void DBLookupComboboxEh1Exit(); // leaving the city drop-down: the city's name
    void dsClientesDataChange(); // the screen follows the type
    // "F5 | Salvar": true when the dialog closes (saved, or nothing was being edited).
    bool cxGravarClick();
    // "ESC | Sair" and every other way of closing: discards the person's pending changes.
    void cxSairClick();
    // "Pesquisar Pessoa Jurídica" / F2 in the CPF/CNPJ field.
    void BitBtn2Click();
    // "Pesquisar CEP" / F2 in the CEP field, with the text as typed.
    void btnCEPClick(const QString &cep);
    // A picture chosen by the user, already turned into a bitmap; "Limpar Imagem".
    void defineFoto(const QByteArray &bitmap);
    void BitBtn1Click();
    // Adds a contact: the person is saved first when it is being edited. False when that save failed.
    bool novoContato();

    bool editando() const;

private:
    bool confereDocumento();
    bool confereDocumentosPorTipo();
    bool perguntaCamposVazios();
    void ligaContatos();
    void abreContatos();
    bool documentoVazio(const QString &cnpj) const;

    core::TDados &m_dados;
};

} // namespace registry
