unit EditDlg;

{ The dialog that edits one contact. The contact changes only when the user
  presses OK and every field is valid. }

interface

uses
  Windows, SysUtils, Classes, Graphics, Controls, Forms, Dialogs, StdCtrls,
  ExtCtrls, Contacts;

type
  TEditForm = class(TForm)
    FirstNameLabel: TLabel;
    FirstNameEdit: TEdit;
    LastNameLabel: TLabel;
    LastNameEdit: TEdit;
    PhoneLabel: TLabel;
    PhoneEdit: TEdit;
    EmailLabel: TLabel;
    EmailEdit: TEdit;
    NotesLabel: TLabel;
    NotesMemo: TMemo;
    Bevel: TBevel;
    OKButton: TButton;
    CancelButton: TButton;
    procedure OKButtonClick(Sender: TObject);
  private
    function CheckFields: Boolean;
  end;

{ Shows the dialog for Contact; True when the user saved changes. }
function EditContact(Contact: TContact; const Title: string): Boolean;

implementation

uses Validate, AddrUtil;

{$R *.DFM}

function EditContact(Contact: TContact; const Title: string): Boolean;
var
  Form: TEditForm;
begin
  Form := TEditForm.Create(Application);
  try
    Form.Caption := Title;
    Form.FirstNameEdit.Text := Contact.FirstName;
    Form.LastNameEdit.Text := Contact.LastName;
    Form.PhoneEdit.Text := Contact.Phone;
    Form.EmailEdit.Text := Contact.Email;
    Form.NotesMemo.Lines.Text := Contact.Notes;
    Result := Form.ShowModal = mrOK;
    if Result then
    begin
      Contact.FirstName := TrimAll(Form.FirstNameEdit.Text);
      Contact.LastName := TrimAll(Form.LastNameEdit.Text);
      Contact.Phone := NormalizePhone(Form.PhoneEdit.Text);
      Contact.Email := LowerCase(Trim(Form.EmailEdit.Text));
      Contact.Notes := Form.NotesMemo.Lines.Text;
    end;
  finally
    Form.Free;
  end;
end;

function TEditForm.CheckFields: Boolean;
begin
  Result := False;
  if TrimAll(FirstNameEdit.Text + LastNameEdit.Text) = '' then
  begin
    ActiveControl := FirstNameEdit;
    MessageDlg('Please enter a name.', mtWarning, [mbOK], 0);
  end
  else if not IsValidPhone(PhoneEdit.Text) then
  begin
    ActiveControl := PhoneEdit;
    MessageDlg('The phone number is not valid.', mtWarning, [mbOK], 0);
  end
  else if not IsValidEmail(EmailEdit.Text) then
  begin
    ActiveControl := EmailEdit;
    MessageDlg('The e-mail address is not valid.', mtWarning, [mbOK], 0);
  end
  else
    Result := True;
end;

procedure TEditForm.OKButtonClick(Sender: TObject);
begin
  if CheckFields then
    ModalResult := mrOK;
end;

end.
