unit Validate;

{ Checks for what users type into address fields. An empty value is valid:
  every field is optional. }

interface

uses SysUtils;

function IsValidPhone(const S: string): Boolean;
function IsValidEmail(const S: string): Boolean;

implementation

uses AddrUtil;

const
  MinPhoneDigits = 5;
  MaxPhoneDigits = 15;  // the longest number the phone system allows

function IsValidPhone(const S: string): Boolean;
var
  T: string;
  I, Digits: Integer;
begin
  Result := True;
  T := Trim(S);
  if T = '' then Exit;
  for I := 1 to Length(T) do
    if not (T[I] in ['0'..'9', ' ', '-', '(', ')', '/', '.', '+']) or
      ((T[I] = '+') and (I > 1)) then
    begin
      Result := False;
      Exit;
    end;
  Digits := Length(DigitsOnly(T));
  Result := (Digits >= MinPhoneDigits) and (Digits <= MaxPhoneDigits);
end;

function IsValidEmail(const S: string): Boolean;
var
  T, Domain: string;
  At: Integer;
begin
  Result := True;
  T := Trim(S);
  if T = '' then Exit;
  { One "@" with a name before it, and a domain with an inner dot after it }
  At := Pos('@', T);
  Domain := Copy(T, At + 1, Length(T));
  Result := (At > 1) and (Pos('@', Domain) = 0) and (Pos(' ', T) = 0) and
    (Pos('.', Copy(Domain, 2, Length(Domain))) > 0) and
    (T[Length(T)] <> '.');
end;

end.
