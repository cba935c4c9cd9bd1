program App;
uses Shapes, Util;
var S: TShape;
begin
  S := TShape.Create;
  Total := S.Area + Twice(2);
end.
