unit Contacts;

{ The address book's data: one TContact per person, kept in a TContactList
  that owns them. }

interface

uses Classes, SysUtils;

type
  TContact = class
  private
    FFirstName: string;
    FLastName: string;
    FPhone: string;
    FEmail: string;
    FNotes: string;
    function GetDisplayName: string;
  public
    procedure Assign(Source: TContact);
    { True when Text occurs in the name or the e-mail address, or its
      digits in the phone number; an empty Text matches every contact. }
    function Matches(const Text: string): Boolean;
    property FirstName: string read FFirstName write FFirstName;
    property LastName: string read FLastName write FLastName;
    property Phone: string read FPhone write FPhone;
    property Email: string read FEmail write FEmail;
    property Notes: string read FNotes write FNotes;
    property DisplayName: string read GetDisplayName;
  end;

  TContactList = class
  private
    FItems: TList;
    function GetCount: Integer;
    function GetItem(Index: Integer): TContact;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(Contact: TContact);
    procedure Clear;
    procedure Remove(Contact: TContact);
    procedure Sort;
    procedure LoadFromFile(const FileName: string);
    procedure SaveToFile(const FileName: string);
    property Count: Integer read GetCount;
    property Items[Index: Integer]: TContact read GetItem; default;
  end;

implementation

uses
  Storage,  { the file format lives there }
  addrutil;

function CompareContacts(Item1, Item2: Pointer): Integer;
begin
  Result := AnsiCompareText(TContact(Item1).DisplayName,
    TContact(Item2).DisplayName);
end;

{ TContact }

procedure TContact.Assign(Source: TContact);
begin
  FFirstName := Source.FirstName;
  FLastName := Source.LastName;
  FPhone := Source.Phone;
  FEmail := Source.Email;
  FNotes := Source.Notes;
end;

function TContact.GetDisplayName: string;
begin
  if FLastName = '' then
    Result := FFirstName
  else if FFirstName = '' then
    Result := FLastName
  else
    Result := FLastName + ', ' + FFirstName;
end;

function TContact.Matches(const Text: string): Boolean;
var
  Key, KeyDigits: string;
begin
  Key := AnsiUpperCase(TrimAll(Text));
  KeyDigits := DigitsOnly(Key);
  Result := (Key = '') or
    (Pos(Key, AnsiUpperCase(DisplayName)) > 0) or
    (Pos(Key, AnsiUpperCase(FEmail)) > 0) or
    ((KeyDigits <> '') and (Pos(KeyDigits, DigitsOnly(FPhone)) > 0));
end;

{ TContactList }

constructor TContactList.Create;
begin
  inherited Create;
  FItems := TList.Create;
end;

destructor TContactList.Destroy;
begin
  Clear;
  FItems.Free;
  inherited Destroy;
end;

function TContactList.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TContactList.GetItem(Index: Integer): TContact;
begin
  Result := TContact(FItems[Index]);
end;

procedure TContactList.Add(Contact: TContact);
begin
  FItems.Add(Contact);
end;

procedure TContactList.Clear;
var
  I: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    TContact(FItems[I]).Free;
  FItems.Clear;
end;

procedure TContactList.Remove(Contact: TContact);
begin
  FItems.Remove(Contact);
  Contact.Free;
end;

procedure TContactList.Sort;
begin
  FItems.Sort(CompareContacts);
end;

procedure TContactList.LoadFromFile(const FileName: string);
begin
  Clear;
  ReadContacts(FileName, Self);
  Sort;
end;

procedure TContactList.SaveToFile(const FileName: string);
begin
  WriteContacts(FileName, Self);
end;

end.
